// The loading animation of the main window's overlay: the eight frames of the image
// ":/image/PNG_SLOADING.png" (32 x 32 each, side by side), shown one at a time in a label.
// UI thread only.
#pragma once

#include <QPixmap>
#include <array>

class QLabel;

class LoadingAnimation {
public:
    static constexpr int kFrameCount = 8;

    // label may be null (the layout lacks it): then nothing is shown.
    explicit LoadingAnimation(QLabel* label);

    // Shows frame 0 .. 7 (taken modulo 8).
    void ShowFrame(int frame);
    int ShownFrame() const { return shown_; }

private:
    QLabel* label_;
    std::array<QPixmap, kFrameCount> frames_;
    int shown_ = -1;
};
