#pragma once
// AVI files through FFmpeg's libraries (libavformat's AVI muxer, libavcodec's encoders, libswscale for
// pixel formats). The file is written through the core's FileWriter, so it appears only when complete.
//
// Uncompressed frames keep the bitmaps' pixel rows as they are (24-bit or 32-bit, rows padded to 4 bytes,
// bottom-up unless the bitmap says otherwise), as the video-for-windows DIB format stores them. The
// encoders offered besides are the intra-only ones of the linked libavcodec that the AVI muxer takes and
// that accept arbitrary frame sizes; every frame is written as a key frame.
#include "platform/AviWriter.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace vorda {

class FfmpegAviEncoder final : public AviEncoder {
public:
    // Where the encoders are tried with a small frame before they are offered: in a child process (the
    // trials bring in the code and tables of every encoder and decoder, which would otherwise stay in the
    // program's memory, and an encoder that crashes takes only the child down), or in this process.
    enum class Trials { Apart, Here };
    explicit FfmpegAviEncoder(Trials trials = Trials::Apart);
    std::vector<AviCompressor> compressors() override;
    bool canWrite(int width, int height) const override;
    std::unique_ptr<AviStream> open(const std::string& path, const AviFrameFormat& format, int rate,
                                    const AviCompression& compression) override;

private:
    Trials trials_;
    std::vector<AviCompressor> compressors_;  // found on first use
};

// Runs trial(0) to trial(count - 1) in child processes, in order, and gives their answers. A trial whose
// child crashes, or that gives no answer within `deadline`, counts as failed (its child is killed) and a
// new child goes on with the next; where no child can be started the remaining trials run here. The
// program never waits on a child without a deadline.
std::vector<bool> trialsInChildProcesses(std::size_t count, const std::function<bool(std::size_t)>& trial,
                                         std::chrono::milliseconds deadline);

}  // namespace vorda
