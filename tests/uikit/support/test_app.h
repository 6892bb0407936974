// The one toolkit application of a test process (made on first use, on the test's thread,
// which becomes the UI thread).
#pragma once

#include "uikit/application.h"

uikit::SApplication& TestApplication();
