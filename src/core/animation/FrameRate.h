#pragma once
// The frame rate a video stream is written at.

namespace vorda {

// A rate as given (frames per second) made a whole number with halves to even, then held within 1 to
// 30; NaN gives 1.
int wholeFrameRate(double rate);

}  // namespace vorda
