#pragma once
// The AVI writer's twin for window tests: the writer's own frame handling, messages and progress, with a
// scripted compressor choice and a recorder in place of FFmpeg. Constructing one puts it in force until it
// is destroyed. Each export is recorded with the frame list, range and rate it was given and the pixels of
// every frame as they were read (the frame files may be gone afterwards); a completed export leaves a
// file at its path (the frames' pixel bytes), written through the file writer, so that full-disk seams apply.
//
//     ScriptedAviWriter avi;
//     avi.expectCompressor(Cancelled);
//     click(window, "cmdWriteAVI");
//     ASSERT_EQ(avi.calls().size(), 1u);
#include <deque>
#include <optional>
#include <vector>

#include "platform/AviWriter.h"

namespace vorda::test {

struct RecordedAviCall {
    QStringList frames;
    int first = 0;
    int last = -1;
    double rate = 0;
};

struct RecordedAviExport {
    std::string path;
    int rate = 0;
    AviCompression compression;
    AviFrameFormat format;
    std::vector<std::vector<std::uint8_t>> frames;  // pixel bytes as the bitmaps hold them
    bool finished = false;                          // the file was put in place
};

class ScriptedAviWriter final : private AviEncoder, private AviCompressorChooser, public AviWriter {
public:
    ScriptedAviWriter();
    ~ScriptedAviWriter() override;

    // The next answer of the compressor dialog; without one it answers uncompressed frames.
    ScriptedAviWriter& expectCompressor(std::optional<AviCompression> answer);
    // Frames wider or higher than this cannot be written.
    void setLargestSide(int side) { largestSide_ = side; }

    AviOutcome write(const AviJob& job) override;

    const std::vector<RecordedAviCall>& calls() const { return calls_; }
    const std::vector<RecordedAviExport>& exports() const { return exports_; }
    int compressorDialogs() const { return compressorDialogs_; }
    const std::vector<AviOutcome>& outcomes() const { return outcomes_; }

private:
    class Stream;
    std::vector<AviCompressor> compressors() override;
    bool canWrite(int width, int height) const override;
    std::unique_ptr<AviStream> open(const std::string& path, const AviFrameFormat& format, int rate,
                                    const AviCompression& compression) override;
    std::optional<AviCompression> choose(const std::vector<AviCompressor>& offered, QWidget* owner) override;

    std::deque<std::optional<AviCompression>> answers_;
    std::vector<RecordedAviCall> calls_;
    std::vector<RecordedAviExport> exports_;
    std::vector<AviOutcome> outcomes_;
    int compressorDialogs_ = 0;
    int largestSide_ = 16384;
    ScopedAviWriter installed_;
};

}  // namespace vorda::test
