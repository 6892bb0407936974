/*
 * Cuts one image strip into kFrameCount equal frames once, then shows one frame at a time in the
 * label.
 */
#include "loading_animation.h"

#include <QLabel>

LoadingAnimation::LoadingAnimation(QLabel* label) : label_(label) {
    const QPixmap strip(QStringLiteral(":/image/PNG_SLOADING.png"));
    // A missing image leaves every frame a null pixmap.
    if (strip.isNull()) return;
    // Integer division: a strip 256 pixels wide gives frames 32 pixels wide.
    const int width = strip.width() / kFrameCount;
    for (int i = 0; i < kFrameCount; ++i)
        frames_[static_cast<std::size_t>(i)] = strip.copy(i * width, 0, width, strip.height());
}

void LoadingAnimation::ShowFrame(int frame) {
    // The double modulo keeps negative numbers in range: frame -1 shows frame 7, and frame 9 shows
    // frame 1.
    shown_ = ((frame % kFrameCount) + kFrameCount) % kFrameCount;
    if (label_) label_->setPixmap(frames_[static_cast<std::size_t>(shown_)]);
}
