/*
 * Stands in for the AVI writer in tests: it answers the compressor question from a queue and keeps
 * a record of calls, outcomes and frames. The object hands itself to AviWriter as both encoder and
 * chooser, so its own open and choose serve the base. Each opened stream copies its frames into
 * the export's record and also writes their raw bytes to the file.
 */
#include "support/ScriptedAviWriter.h"

#include "core/shell/FileWriter.h"

#include <gtest/gtest.h>

namespace vorda::test {

class ScriptedAviWriter::Stream final : public AviStream {
public:
    Stream(RecordedAviExport& record) : record_(record), file_(record.path) {}
    void writeFrame(const AviFrameBytes& frame) override {
        std::vector<std::uint8_t> pixels(frame.size());
        frame.read(0, pixels);
        record_.frames.push_back(std::move(pixels));
        // Written from the record, because pixels was moved from on the line above.
        write(record_.frames.back());
    }
    void repeatFrame() override {
        if (record_.frames.empty()) throw std::logic_error("no frame to repeat");
        record_.frames.push_back(record_.frames.back());
        write(record_.frames.back());
    }
    void finish() override {
        file_.commit();
        // Set after the commit, so it stays false when the commit throws or finish is never
        // called.
        record_.finished = true;
    }

private:
    void write(const std::vector<std::uint8_t>& pixels) {
        file_.write(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
    }

    RecordedAviExport& record_;
    FileWriter file_;
};

ScriptedAviWriter::ScriptedAviWriter()
    : AviWriter(static_cast<AviEncoder&>(*this), static_cast<AviCompressorChooser&>(*this)), installed_(*this) {}

// ADD_FAILURE marks the test as failed without returning.
ScriptedAviWriter::~ScriptedAviWriter() {
    if (!answers_.empty()) ADD_FAILURE() << answers_.size() << " compressor answers were not used";
}

ScriptedAviWriter& ScriptedAviWriter::expectCompressor(std::optional<AviCompression> answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

// The call is recorded before the base runs, so if that throws, calls_ holds one entry more than
// outcomes_.
AviOutcome ScriptedAviWriter::write(const AviJob& job) {
    calls_.push_back({job.frames, job.first, job.last, job.rate});
    const AviOutcome outcome = AviWriter::write(job);
    outcomes_.push_back(outcome);
    return outcome;
}

std::vector<AviCompressor> ScriptedAviWriter::compressors() {
    return {{std::string(), QStringLiteral("Full Frames (Uncompressed)"), false},
            {"mjpeg", QStringLiteral("MJPEG (Motion JPEG)"), true}};
}

// The limit is inclusive: with largestSide_ at 100, 100 x 100 passes and 101 x 1 does not.
bool ScriptedAviWriter::canWrite(int width, int height) const {
    return width > 0 && height > 0 && width <= largestSide_ && height <= largestSide_;
}

std::unique_ptr<AviStream> ScriptedAviWriter::open(const std::string& path, const AviFrameFormat& format, int rate,
                                                   const AviCompression& compression) {
    exports_.reserve(exports_.size() + 1);
    exports_.push_back({path, rate, compression, format, {}, false});
    return std::make_unique<Stream>(exports_.back());
}

// Answers are used in the order they were queued; with none left, a default AviCompression is
// returned, and the dialog still counts.
std::optional<AviCompression> ScriptedAviWriter::choose(const std::vector<AviCompressor>&, QWidget*) {
    ++compressorDialogs_;
    if (answers_.empty()) return AviCompression{};
    std::optional<AviCompression> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace vorda::test
