#pragma once
// The one way videos are written: a list of bitmap frames (BMP files of one size and format, in playing
// order) becomes an AVI file with one video stream, every frame a key frame, in a compressor the user
// chooses. Windows reach the writer in force through aviWriter(); tests install a recording twin.
//
//     AviJob job{path, frames, 0, frames.size() - 1, rate};
//     job.progress = [this](int percent) { prog->setValue(percent); };
//     aviWriter().write(job);   // shows its own messages
//
// The writer hands each frame on as the stream asks for its bytes, read from the bitmap piece by piece, so
// nothing of the video, nor a whole frame, need be held in memory. The file appears only when it is
// complete: a cancelled or failed export leaves no file and an old file of that name as it was.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace vorda {

// One entry of the compressor choice.
struct AviCompressor {
    std::string encoder;  // the libavcodec encoder; empty: the frames' own uncompressed pixel rows
    QString name;         // as the dialog shows it
    bool lossy = false;   // takes a quality
};

// What the user chose.
struct AviCompression {
    std::string encoder;  // as AviCompressor::encoder
    int quality = 75;     // 1 (smallest) to 100 (best); used by lossy encoders only
};

// The stream's format, taken from the first frame.
struct AviFrameFormat {
    int width = 0;
    int height = 0;      // as the bitmap states it: positive for rows stored bottom-up
    int bitCount = 0;    // 24 or 32
    std::size_t sizeImage = 0;             // pixel bytes of one frame, rows padded to 4 bytes
    std::vector<std::uint8_t> bitmapInfo;  // the bitmap's info header and colour table
};

// The pixel bytes of one frame as its bitmap holds them (rows padded to 4 bytes, bottom-up when the
// height is positive), read on demand.
class AviFrameBytes {
public:
    virtual ~AviFrameBytes() = default;
    virtual std::size_t size() const = 0;
    // Fills out with the bytes from offset on; throws AviFrameUnreadable when the bitmap no longer holds them.
    virtual void read(std::size_t offset, std::span<std::uint8_t> out) const = 0;
};

// A frame whose bytes could not all be read, with the reader's message.
class AviFrameUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One export in progress: takes the pixel bytes of each frame in turn. finish() puts the file in place.
class AviStream {
public:
    virtual ~AviStream() = default;
    // Throws UserError (FileWriteError for a full disk), also for a frame taken before that only goes out
    // now. AviFrameUnreadable from the frame passes through, and the frame then leaves no trace.
    virtual void writeFrame(const AviFrameBytes& frame) = 0;
    // The last frame written once more. A programming error (std::logic_error) before any frame.
    virtual void repeatFrame() = 0;
    virtual void finish() = 0;
};

// What turns frames into a file: FFmpeg's libraries in the program, a recorder in tests.
class AviEncoder {
public:
    virtual ~AviEncoder() = default;
    // Uncompressed frames first, then the encoders offered.
    virtual std::vector<AviCompressor> compressors() = 0;
    virtual bool canWrite(int width, int height) const = 0;
    // Throws UserError when the stream cannot be started (an encoder refusing the frame size, ...).
    virtual std::unique_ptr<AviStream> open(const std::string& path, const AviFrameFormat& format, int rate,
                                            const AviCompression& compression) = 0;
};

// The compressor dialog; std::nullopt when the user cancels.
class AviCompressorChooser {
public:
    virtual ~AviCompressorChooser() = default;
    virtual std::optional<AviCompression> choose(const std::vector<AviCompressor>& offered, QWidget* owner) = 0;
};

struct AviJob {
    QString path;        // the video; an existing file is replaced once the new one is complete
    QStringList frames;  // bitmap paths
    int first = 0;       // positions in frames, counted from 0; first <= last
    int last = -1;
    double rate = 1;     // frames per second as the user typed it; see aviFrameRate
    QWidget* owner = nullptr;               // owns the compressor dialog
    std::function<void(int)> progress;      // 0 to 100, before every frame and once at the end
};

enum class AviOutcome {
    Written,    // the file is in place
    Cancelled,  // the compressor dialog was cancelled: nothing written, no message
    Failed,     // a message was shown; nothing written
};

// The stream's rate: rounded to a whole number with halves to even, then held within 1 to 30.
int aviFrameRate(double rate);

// Progress before frame j (from 0) of n frames: 100 j / (n - 1), halves to even; 100 for one frame.
int aviFrameProgress(int j, int n);

inline constexpr char kAviFirstFrameMessage[] = "Could not load first frame!";
inline constexpr char kAviWriteErrorMessage[] = "There was an error writing the file.";

class AviWriter {
public:
    AviWriter(AviEncoder& encoder, AviCompressorChooser& chooser);
    virtual ~AviWriter() = default;

    // Frames first to last, in order. Messages: the bitmap reader's for a frame it cannot load, then
    // "Could not load first frame!" when that is the first; for a later one the previous frame is
    // repeated. A frame of another size or format than the first, or a first frame larger than
    // canWrite() allows, ends the export with a message naming it. Any failure of the library or the
    // disk: "There was an error writing the file.". Yields to the event loop before every frame.
    // A range outside the list is a programming error (std::invalid_argument).
    virtual AviOutcome write(const AviJob& job);

    // Whether frames of that size can be written at all (the library's limits).
    bool canWrite(int width, int height) const { return encoder_.canWrite(width, height); }
    // The side of the largest square frame that can be written, for messages.
    int largestSquareFrame() const;

private:
    AviEncoder& encoder_;
    AviCompressorChooser& chooser_;
};

// The writer in force: the innermost ScopedAviWriter's, else FFmpeg's with the compressor dialog.
AviWriter& aviWriter();

class ScopedAviWriter {
public:
    explicit ScopedAviWriter(AviWriter& writer);
    ~ScopedAviWriter();
    ScopedAviWriter(const ScopedAviWriter&) = delete;
    ScopedAviWriter& operator=(const ScopedAviWriter&) = delete;

private:
    AviWriter* previous_;
};

}  // namespace vorda
