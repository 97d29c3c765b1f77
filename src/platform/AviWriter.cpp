/*
 * Writes a range of bitmap files as one video. The first frame is opened and checked, its format
 * becomes the format of the stream, and only then is the user asked for a compressor. Each later
 * frame is loaded into the same reader, compared with that format and handed to the stream, which
 * pulls the pixels through BitmapFrame. Unreadable later frames are replaced by a repeat, while a
 * differing format or an encoder error ends the job. aviWriter() returns the shared writer unless
 * a ScopedAviWriter has put another in its place.
 */
#include "platform/AviWriter.h"

#include "core/animation/FrameRate.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"
#include "core/shell/cDIB.h"
#include "platform/AviCompressorDialog.h"
#include "platform/FfmpegAviEncoder.h"
#include "platform/Platform.h"

#include <cmath>
#include <stdexcept>

namespace vorda {

namespace {

// Not owned: the writer set here must outlive its ScopedAviWriter.
AviWriter* installed = nullptr;

constexpr std::uint32_t kUncompressedRgb = 0;
const QString kLineBreak = QStringLiteral("\r\n");

void showReaderMessage(const DibLoadResult& result) {
    platform().messageBox(QString::fromStdString(result.message), MessageButtons::OK,
                          result.icon == DibMessageIcon::Critical ? MessageIcon::Critical : MessageIcon::Information);
}

// Heights are compared with their sign, so a top-down bitmap does not match a bottom-up one of the
// same size.
bool sameFormat(const cDIB& frame, const AviFrameFormat& format) {
    return frame.Width() == format.width && frame.Height() == format.height && frame.BitCount() == format.bitCount &&
           frame.Compression() == kUncompressedRgb && frame.SizeImage() == format.sizeImage;
}

int absHeight(int height) { return height < 0 ? -height : height; }

// A frame's pixel bytes read from its bitmap as the stream asks for them.
class BitmapFrame final : public AviFrameBytes {
public:
    // Keeps references only, so it is valid just while the reader still has this frame open.
    BitmapFrame(cDIB& dib, const QString& path) : dib_(dib), path_(path) {}
    std::size_t size() const override { return dib_.SizeImage(); }
    void read(std::size_t offset, std::span<std::uint8_t> out) const override {
        // The exception carries a failed read out through the encoder's writeFrame to the loop in
        // write().
        if (!dib_.ReadBits(offset, out)) throw AviFrameUnreadable(dibIncompleteMessage(path_.toStdString()));
    }

private:
    cDIB& dib_;
    const QString& path_;
};

}  // namespace

int aviFrameRate(double rate) { return wholeFrameRate(rate); }

// Five frames give 0, 25, 50, 75 and 100. A single frame is answered first, because n - 1 would be
// a zero divisor.
int aviFrameProgress(int j, int n) {
    if (n <= 1) return 100;
    return static_cast<int>(roundHalfEven(100.0 * j / (n - 1), 0));
}

AviWriter::AviWriter(AviEncoder& encoder, AviCompressorChooser& chooser) : encoder_(encoder), chooser_(chooser) {}

// Halves the interval until the bounds are neighbours, about 20 probes. This assumes that if a
// square fits, smaller ones do too. The result is only used in the message about frames that are
// too large.
int AviWriter::largestSquareFrame() const {
    int low = 0, high = 1 << 20;  // low fits (or is 0), high does not
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (encoder_.canWrite(mid, mid) ? low : high) = mid;
    }
    return low;
}

AviOutcome AviWriter::write(const AviJob& job) {
    // A bad range is a caller's error and throws before any message is shown.
    if (job.first < 0 || job.last < job.first || job.last >= job.frames.size())
        throw std::invalid_argument("AVI frame range outside the frame list");
    const Platform& ui = platform();

    cDIB dib;  // one reader for every frame, which leaves the pixels in the file until the stream reads them
    const QString firstPath = job.frames[job.first];
    if (const DibLoadResult loaded = dib.OpenFromFile(firstPath.toStdString()); !loaded) {
        showReaderMessage(loaded);
        ui.messageBox(QString::fromLatin1(kAviFirstFrameMessage), MessageButtons::OK, MessageIcon::Warning);
        return AviOutcome::Failed;
    }
    if (dib.Compression() != kUncompressedRgb || (dib.BitCount() != 24 && dib.BitCount() != 32)) {
        ui.messageBox(QStringLiteral("Only uncompressed 24-bit and 32-bit bitmaps can be written as video "
                                     "frames:") + kLineBreak + firstPath,
                      MessageButtons::OK, MessageIcon::Warning);
        ui.messageBox(QString::fromLatin1(kAviFirstFrameMessage), MessageButtons::OK, MessageIcon::Warning);
        return AviOutcome::Failed;
    }
    // A top-down bitmap has a negative height, so the size check needs the absolute value.
    if (!encoder_.canWrite(dib.Width(), absHeight(dib.Height()))) {
        const QString side = QString::number(largestSquareFrame());
        ui.messageBox(QStringLiteral("Frames of %1 x %2 pixels are too large for a video (at most about %3 x %3 "
                                     "pixels):")
                              .arg(dib.Width())
                              .arg(absHeight(dib.Height()))
                              .arg(side) +
                          kLineBreak + firstPath,
                      MessageButtons::OK, MessageIcon::Warning);
        return AviOutcome::Failed;
    }
    AviFrameFormat format;
    format.width = dib.Width();
    format.height = dib.Height();
    format.bitCount = dib.BitCount();
    format.sizeImage = dib.SizeImage();
    // The header is copied because the reader moves on to other files while the format is still
    // needed.
    format.bitmapInfo.assign(dib.PointerToBitmapInfo(), dib.PointerToBitmapInfo() + dib.SizeBitmapInfo());
    const int rate = aviFrameRate(job.rate);

    const std::optional<AviCompression> compression = chooser_.choose(encoder_.compressors(), job.owner);
    // Cancelling here comes before the encoder is opened for the output path.
    if (!compression) return AviOutcome::Cancelled;

    try {
        // Only a loop that runs to its end reaches finish(); the early returns destroy the stream
        // without it.
        std::unique_ptr<AviStream> stream = encoder_.open(job.path.toStdString(), format, rate, *compression);
        const int n = job.last - job.first + 1;
        for (int p = job.first; p <= job.last; ++p) {
            const int j = p - job.first;
            // The loop occupies the calling thread, so pending window events are handled once per
            // frame.
            ui.processEvents();
            if (job.progress) job.progress(aviFrameProgress(j, n));
            // A frame that cannot be read repeats the previous one.
            if (j > 0) {
                if (const DibLoadResult loaded = dib.OpenFromFile(job.frames[p].toStdString()); !loaded) {
                    showReaderMessage(loaded);
                    stream->repeatFrame();
                    // Skips the write below, as the repeat already fills this frame's place and
                    // keeps the video's length.
                    continue;
                }
                if (!sameFormat(dib, format)) {
                    ui.messageBox(QStringLiteral("This frame differs in size or format from the first frame:") +
                                      kLineBreak + job.frames[p] + kLineBreak + QStringLiteral("No video was written."),
                                  MessageButtons::OK, MessageIcon::Warning);
                    return AviOutcome::Failed;
                }
            }
            try {
                stream->writeFrame(BitmapFrame(dib, job.frames[p]));
            } catch (const AviFrameUnreadable& e) {
                // The bitmap was cut short after it was opened.
                showReaderMessage({false, e.what(), DibMessageIcon::Information});
                // The first frame has no predecessor to repeat, so the job fails.
                if (j == 0) {
                    ui.messageBox(QString::fromLatin1(kAviFirstFrameMessage), MessageButtons::OK, MessageIcon::Warning);
                    return AviOutcome::Failed;
                }
                stream->repeatFrame();
            }
        }
        stream->finish();
    } catch (const UserError&) {
        ui.messageBox(QString::fromLatin1(kAviWriteErrorMessage), MessageButtons::OK, MessageIcon::Information);
        return AviOutcome::Failed;
    }
    ui.processEvents();
    // The last frame's progress was reported before it was written; this call follows finish().
    if (job.progress) job.progress(100);
    return AviOutcome::Written;
}

AviWriter& aviWriter() {
    // Checked first, so the real encoder and dialog are not created while a replacement is
    // installed.
    if (installed) return *installed;
    static FfmpegAviEncoder encoder;
    static AviCompressorDialog dialog;
    // The writer refers to the two objects above; being created after them, it is destroyed before
    // them.
    static AviWriter writer(encoder, dialog);
    return writer;
}

// Remembers the writer in place before, so nested replacements unwind correctly when they end in
// reverse order.
ScopedAviWriter::ScopedAviWriter(AviWriter& writer) : previous_(installed) { installed = &writer; }

ScopedAviWriter::~ScopedAviWriter() { installed = previous_; }

}  // namespace vorda
