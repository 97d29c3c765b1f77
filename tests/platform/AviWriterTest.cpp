// The AVI writer: real files written through FFmpeg and read back with libavformat and libavcodec, its
// messages and failure paths, the full disk, and its recording twin.
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/mapgen/GeneratorExports.h"
#include "core/shell/WriteFaultScope.h"
#include "core/shell/cDIB.h"
#include "platform/AviWriter.h"
#include "platform/FfmpegAviEncoder.h"
#include "support/ScriptedAviWriter.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libswscale/swscale.h>
}

namespace vorda {
namespace {

namespace fs = std::filesystem;
using test::Cancelled;
using test::ScriptedAviWriter;
using test::ScriptedPlatform;
using testing_support::slurp;

// The colour of pixel (x, y) of frame f: every frame and every pixel differs.
std::uint32_t colourAt(int x, int y, int f) {
    // Each channel is masked to 8 bits before it is shifted, so a large sum wraps within its own
    // channel instead of spilling into the next: x = 10, f = 1 gives 270, which leaves 14 in red.
    return static_cast<std::uint32_t>(((x * 23 + f * 40) & 0xFF) << 16 | ((y * 31 + f * 7) & 0xFF) << 8 |
                                      ((x * 5 + y * 9 + f * 60) & 0xFF));
}

// A smooth picture, for lossy encoders.
std::uint32_t smoothColourAt(int x, int y, int f) {
    // Red climbs by 4 a column and green by 4 a row, while blue is the same all over a frame.
    // Green wraps at row 64 (64 * 4 = 256), so a picture 150 rows high still has two sharp steps,
    // at rows 64 and 128.
    return static_cast<std::uint32_t>(((x * 4 + f * 20) & 0xFF) << 16 | ((y * 4) & 0xFF) << 8 | ((128 + f * 10) & 0xFF));
}

// The layout that decoded and drawn frames share, so that two pictures can be compared byte by
// byte whatever the row order or padding of the file was.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;  // rows top-down, 3 bytes a pixel, unpadded
};

// Draws the picture that frame f should decode to, with the same colour function that drew its
// bitmap, so no file is read for the comparison.
Picture expected(int width, int height, int f, std::uint32_t (*colour)(int, int, int)) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y, f);
            // The lowest byte goes first, since that is blue: 0x123456 is stored as 56 34 12, the
            // order of AV_PIX_FMT_BGR24.
            p.bgr.push_back(static_cast<std::uint8_t>(c));
            p.bgr.push_back(static_cast<std::uint8_t>(c >> 8));
            p.bgr.push_back(static_cast<std::uint8_t>(c >> 16));
        }
    return p;
}

// What a video turned out to hold. packetBytes are the encoded frames as stored in the file,
// frames the pictures decoded from them, so a test can check either the exact bytes or what a
// viewer would see.
struct ReadBack {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    AVRational rate{0, 1};
    int packets = 0;
    int keyPackets = 0;
    std::vector<std::vector<std::uint8_t>> packetBytes;
    std::vector<Picture> frames;
};

// Reads the video as any other program would: demuxed by libavformat, decoded by libavcodec.
ReadBack readBack(const std::string& path) {
    ReadBack out;
    AVFormatContext* input = nullptr;
    // A file that does not open fails the test here and gives an empty result, so the caller's
    // check of the packet or frame count fails next instead of a decoder running on nothing.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    avformat_find_stream_info(input, nullptr);
    EXPECT_EQ(input->nb_streams, 1u);
    AVStream* stream = input->streams[0];
    out.codec = stream->codecpar->codec_id;
    out.width = stream->codecpar->width;
    out.height = stream->codecpar->height;
    // The average rate can be unknown, with a numerator of 0; the stream's base rate is then taken
    // instead.
    out.rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    const AVCodec* decoder = avcodec_find_decoder(out.codec);
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    // The decoder has to know the size, pixel layout and extra data that the container holds, so
    // the stream's parameters are copied into the context before it is opened.
    avcodec_parameters_to_context(context, stream->codecpar);
    EXPECT_EQ(avcodec_open2(context, decoder, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        // One packet may yield no frame or several. avcodec_receive_frame returns an error code
        // when it wants more input or has reached the end, and that ends the loop.
        while (avcodec_receive_frame(context, frame) == 0) {
            // libswscale writes past the last pixel of a row: its output goes to a frame the library
            // allocates with its own padding, as the writer's does, and the rows are copied out.
            AVFrame* bgr = av_frame_alloc();
            bgr->format = AV_PIX_FMT_BGR24;
            bgr->width = frame->width;
            bgr->height = frame->height;
            EXPECT_EQ(av_frame_get_buffer(bgr, 0), 0);
            // Source and target have the same size, so nothing is scaled: only the pixel format
            // changes, from whatever the decoder gives to BGR.
            SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr,
                                             nullptr);
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, bgr->data, bgr->linesize);
            sws_freeContext(sws);
            Picture p{frame->width, frame->height, {}};
            // Rows in the frame are linesize bytes apart, which may be more than their pixels
            // need. Each row is found by linesize but only width * 3 bytes are copied, 21 for 7
            // pixels, which leaves Picture unpadded.
            const std::size_t row = std::size_t(frame->width) * 3;
            for (int y = 0; y < frame->height; ++y) {
                const std::uint8_t* first = bgr->data[0] + std::ptrdiff_t(y) * bgr->linesize[0];
                p.bgr.insert(p.bgr.end(), first, first + row);
            }
            av_frame_free(&bgr);
            out.frames.push_back(std::move(p));
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        ++out.packets;
        if (packet->flags & AV_PKT_FLAG_KEY) ++out.keyPackets;
        // The bytes are copied because av_packet_unref below gives up the packet's data before the
        // next one is read.
        out.packetBytes.emplace_back(packet->data, packet->data + packet->size);
        avcodec_send_packet(context, packet);
        drain();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the stream has ended; frames it still holds back then
    // come out in the last drain.
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&input);
    return out;
}

// The sizes an AVI file states, read as a reader of its chunks would.
struct AviSizes {
    std::uint32_t fileBufferSize = 0;    // avih dwSuggestedBufferSize
    std::uint32_t fileFrames = 0;        // avih dwTotalFrames
    std::uint32_t streamBufferSize = 0;  // strh dwSuggestedBufferSize
    std::uint32_t streamLength = 0;      // strh dwLength
    std::uint32_t streamSampleSize = 0;  // strh dwSampleSize
    std::int32_t width = 0;              // strf
    std::int32_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t sizeImage = 0;
    std::vector<std::uint32_t> frameChunks;  // the sizes of the frames' chunks in "movi"
    std::vector<std::uint32_t> indexSizes;   // and as "idx1" gives them
};

// Walks the chunks from at to end and goes down into lists, so headers at every depth land in the
// same AviSizes. A header met twice overwrites the earlier values, while the sizes of frame chunks
// and index entries add up in file order.
void readChunks(const std::string& bytes, std::size_t at, std::size_t end, AviSizes& out) {
    // A chunk starts with a tag of four characters and a little-endian size of four bytes; fewer
    // than 8 bytes left cannot hold another chunk and end the walk.
    while (at + 8 <= end) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = AV_RL32(bytes.data() + at + 4);
        const char* body = bytes.data() + at + 8;
        if (at + 8 + size > bytes.size()) {
            ADD_FAILURE() << "chunk " << id << " at " << at << " runs past the end";
            return;
        }
        if (id == "RIFF" || id == "LIST") {
            // The body of a list opens with a four-byte type, so its first child lies 8 + 4 = 12
            // bytes in. The list's size counts that type, which is why the end is still at + 8 +
            // size.
            readChunks(bytes, at + 12, at + 8 + size, out);
        } else if (id == "avih") {
            // Offsets count from the chunk's body in 32-bit fields: the total of frames is the
            // fifth field, 4 * 4 = 16 bytes in, and the suggested buffer size the eighth, at 28.
            out.fileFrames = AV_RL32(body + 16);
            out.fileBufferSize = AV_RL32(body + 28);
        } else if (id == "strh") {
            out.streamLength = AV_RL32(body + 32);
            out.streamBufferSize = AV_RL32(body + 36);
            out.streamSampleSize = AV_RL32(body + 44);
        } else if (id == "strf") {
            // The format is a bitmap info header, in which width and height are signed: a negative
            // height would mean rows stored from the top down, so the cast keeps that visible to
            // the tests.
            out.width = static_cast<std::int32_t>(AV_RL32(body + 4));
            out.height = static_cast<std::int32_t>(AV_RL32(body + 8));
            out.bitCount = AV_RL16(body + 14);
            out.sizeImage = AV_RL32(body + 20);
        } else if (id == "00dc" || id == "00db") {
            // Both tags belong to stream 0, one for compressed and one for uncompressed frames, so
            // the same list serves whichever encoder wrote the file.
            out.frameChunks.push_back(size);
        } else if (id == "idx1") {
            // An index entry has 16 bytes, made of tag, flags, offset and size, so the size lies
            // 12 bytes in.
            for (std::uint32_t entry = 0; entry + 16 <= size; entry += 16) out.indexSizes.push_back(AV_RL32(body + entry + 12));
        }
        // Chunks start at even offsets, but the stated size leaves out the padding byte: one of 45
        // bytes moves the walk on by 8 + 45 + 1 = 54. Without the last term the next tag would be
        // read one byte early.
        at += 8 + size + (size & 1);
    }
}

AviSizes aviSizes(const std::string& path) {
    const std::string bytes = slurp(path);
    AviSizes out;
    readChunks(bytes, 0, bytes.size(), out);
    return out;
}

int largestDifference(const Picture& a, const Picture& b) {
    // Two bytes differ by 255 at most, so 256 puts pictures of unequal size beyond every tolerance
    // used in these tests.
    if (a.bgr.size() != b.bgr.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.bgr.size(); ++i) worst = std::max(worst, std::abs(int(a.bgr[i]) - int(b.bgr[i])));
    return worst;
}

// Answers the compressor dialog with a fixed choice, or cancels.
class FixedChoice final : public AviCompressorChooser {
public:
    explicit FixedChoice(std::optional<AviCompression> answer) : answer_(std::move(answer)) {}
    // The offer is kept and the call counted even when the answer is to cancel, so a test can tell
    // a dialog that was cancelled from one that was not reached.
    std::optional<AviCompression> choose(const std::vector<AviCompressor>& offered, QWidget*) override {
        offered_ = offered;
        ++asked;
        return answer_;
    }
    std::vector<AviCompressor> offered_;
    int asked = 0;

private:
    std::optional<AviCompression> answer_;
};

// Bitmaps, videos and temporary files share one scratch folder, which is what lets filesIn() prove
// that nothing was left behind. A test draws its bitmaps with frames(), describes the export with
// job() and hands that to a writer built on encoder.
class AviWriterTest : public testing_support::ScratchDirTest {
protected:
    // Frames 1..count as bitmaps "step_k.bmp"; frame k drawn as colour(x, y, k).
    QStringList frames(int count, int width, int height, std::uint32_t (*colour)(int, int, int) = colourAt) {
        QStringList list;
        for (int f = 1; f <= count; ++f) {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y, f));
            // The name depends on the frame number alone, so a second call in the same test writes
            // to the same paths. The list counts from 0 and the frames from 1: entry k was drawn
            // as frame k + 1.
            const std::string p = path("step_" + std::to_string(f) + ".bmp");
            writeBitmap(p, width, height, pixels);
            list << QString::fromStdString(p);
        }
        return list;
    }

    // first and last are indexes into the list, and both ends are written: 2 to 6 gives five
    // frames.
    AviJob job(const QStringList& list, int first, int last, double rate) {
        AviJob j;
        j.path = QString::fromStdString(path("out.avi"));
        j.frames = list;
        j.first = first;
        j.last = last;
        j.rate = rate;
        // Values are appended across writes, so a test that writes twice and looks at one run has
        // to clear progress in between.
        j.progress = [this](int percent) { progress.push_back(percent); };
        return j;
    }

    // Counts the entries of the scratch folder itself, bitmaps and videos alike; the tests compare
    // it with the number of files they made.
    std::size_t filesIn() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    ScriptedPlatform ui;
    FfmpegAviEncoder encoder;
    std::vector<int> progress;
};

TEST(AviFrameRate, RoundedHalfToEvenAndHeldWithinOneToThirty) {
    // 0.4 rounds to 0 and is lifted to 1, while 45 is cut to 30. NAN compares false with both
    // limits, so it needs a result of its own, which is 1.
    const struct {
        double typed;
        int rate;
    } cases[] = {{10, 10}, {12.5, 12}, {13.5, 14}, {0.4, 1}, {0, 1}, {-3, 1}, {45, 30}, {30.4, 30}, {1.5, 2}, {NAN, 1}};
    for (const auto& c : cases) EXPECT_EQ(aviFrameRate(c.typed), c.rate) << c.typed;
}

TEST(AviFrameProgress, EvenStepsAndOneFrameAtOnce) {
    // The expected values are 100 * index / (count - 1): index 1 of 5 gives 100 / 4 = 25. A single
    // frame would divide by 0 and counts as finished at once.
    EXPECT_EQ(aviFrameProgress(0, 1), 100);
    EXPECT_EQ(aviFrameProgress(1, 5), 25);
    EXPECT_EQ(aviFrameProgress(1, 9), 12);  // 12.5, half to even
    EXPECT_EQ(aviFrameProgress(3, 9), 38);  // 37.5
    EXPECT_EQ(aviFrameProgress(2, 4), 67);
}

TEST_F(AviWriterTest, UncompressedFramesKeepTheBitmapRowsAndReadBackExactly) {
    const QStringList list = frames(10, 7, 5);  // 7 pixels: 21 bytes a row, padded to 24
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    ASSERT_EQ(writer.write(job(list, 2, 6, 10)), AviOutcome::Written);

    // The five frames report 0 to 100 in steps of 25, and one more 100 follows the last frame's
    // own.
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100, 100}));
    EXPECT_EQ(choice.offered_.front().encoder, "");
    const ReadBack avi = readBack(path("out.avi"));
    EXPECT_EQ(avi.codec, AV_CODEC_ID_RAWVIDEO);
    EXPECT_EQ(avi.width, 7);
    EXPECT_EQ(avi.height, 5);
    EXPECT_EQ(av_q2d(avi.rate), 10);
    EXPECT_EQ(avi.packets, 5);
    EXPECT_EQ(avi.keyPackets, 5);
    ASSERT_EQ(avi.frames.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        cDIB step;
        // The job starts at entry 2, so video frame j comes from entry j + 2, which was drawn as
        // frame j + 3.
        ASSERT_TRUE(step.CreateFromFile(list[j + 2].toStdString()));
        // The packet has to equal the bitmap's stored bits, row padding and row order included.
        // Rows that had been repacked would fail here even if the decoded picture were the same.
        EXPECT_EQ(avi.packetBytes[std::size_t(j)],
                  std::vector<std::uint8_t>(step.PointerToBits(), step.PointerToBits() + step.SizeImage()))
            << "frame " << j;
        EXPECT_EQ(largestDifference(avi.frames[std::size_t(j)], expected(7, 5, j + 3, colourAt)), 0) << "frame " << j;
    }
    // Ten bitmaps and the video.
    EXPECT_EQ(filesIn(), 11u) << "no scratch file beside the video";
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(AviWriterTest, UncompressedHeadersStateTheFrameSizeWithItsRowPadding) {
    const struct {
        int width;
        int height;
        std::uint32_t frameBytes;  // rows of 3 bytes a pixel, padded to 4 bytes
    } cases[] = {
        {5, 3, 48},          // 15 bytes a row: 45 unpadded
        {7, 5, 120},         // 21 bytes a row: 105 unpadded
        {4, 2, 24},          // no padding
        {1, 1, 4},           // 3 bytes unpadded
        {699, 500, 1050000}  // more than the 1 MiB a reader would otherwise be told to set aside
    };
    // The widest case works out as 699 * 3 = 2097 bytes a row, padded to 2100, and 500 rows make
    // 1,050,000, just above the 1,048,576 of 1 MiB. Each pass writes to the same path and so
    // replaces the video of the pass before.
    for (const auto& c : cases) {
        const QStringList list = frames(2, c.width, c.height);
        FixedChoice choice(AviCompression{});
        AviWriter writer(encoder, choice);
        ASSERT_EQ(writer.write(job(list, 0, 1, 10)), AviOutcome::Written);
        const AviSizes avi = aviSizes(path("out.avi"));
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(avi.width, c.width) << name;
        EXPECT_EQ(avi.height, c.height) << name;
        EXPECT_EQ(avi.bitCount, 24u) << name;
        EXPECT_EQ(avi.sizeImage, c.frameBytes) << name;
        EXPECT_EQ(avi.streamBufferSize, c.frameBytes) << name;
        // The file's own buffer size may be larger than one frame needs, so only a lower bound
        // holds here, while the stream's has to match exactly.
        EXPECT_GE(avi.fileBufferSize, c.frameBytes) << name;
        EXPECT_EQ(avi.streamSampleSize, 0u) << name;  // frames vary in size as far as a reader knows
        EXPECT_EQ(avi.fileFrames, 2u) << name;
        EXPECT_EQ(avi.streamLength, 2u) << name;
        // A frame's size is stated twice, by its chunk and by the index, and a reader may go by
        // either, so both lists are checked.
        EXPECT_EQ(avi.frameChunks, (std::vector<std::uint32_t>{c.frameBytes, c.frameBytes})) << name;
        EXPECT_EQ(avi.indexSizes, (std::vector<std::uint32_t>{c.frameBytes, c.frameBytes})) << name;
    }
}

TEST_F(AviWriterTest, OneFrameAndTheRateAsTheStreamHoldsIt) {
    const QStringList list = frames(3, 4, 3);
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    // 45.0 and not 45: the braced list needs pairs of a single type, and pair{45, 30} would hold
    // two ints.
    for (const auto& [typed, rate] : {std::pair{12.5, 12}, std::pair{13.5, 14}, std::pair{0.4, 1}, std::pair{45.0, 30}}) {
        // The callback only appends, so the values of the previous rate have to go before this
        // run's are compared.
        progress.clear();
        ASSERT_EQ(writer.write(job(list, 1, 1, typed)), AviOutcome::Written);
        EXPECT_EQ(progress, (std::vector<int>{100, 100}));
        const ReadBack avi = readBack(path("out.avi"));
        EXPECT_EQ(avi.packets, 1);
        EXPECT_EQ(av_q2d(avi.rate), rate) << typed;
    }
}

TEST_F(AviWriterTest, MotionJpegFramesAreKeyFramesCloseToTheBitmaps) {
    // 33 x 17 is one more than a multiple of 8 both ways, so the last JPEG blocks of each row and
    // column lie mostly outside the picture.
    const QStringList list = frames(4, 33, 17, smoothColourAt);
    FixedChoice choice(AviCompression{"mjpeg", 95});
    AviWriter writer(encoder, choice);
    ASSERT_EQ(writer.write(job(list, 0, 3, 5)), AviOutcome::Written);
    const ReadBack avi = readBack(path("out.avi"));
    EXPECT_EQ(avi.codec, AV_CODEC_ID_MJPEG);
    EXPECT_EQ(avi.width, 33);
    EXPECT_EQ(avi.height, 17);
    EXPECT_EQ(avi.keyPackets, 4);
    ASSERT_EQ(avi.frames.size(), 4u);
    // Even at quality 95 the encoder loses detail, so a channel may be off by up to 24 of 255. The
    // job starts at entry 0, hence frame j + 1.
    for (int j = 0; j < 4; ++j)
        EXPECT_LE(largestDifference(avi.frames[std::size_t(j)], expected(33, 17, j + 1, smoothColourAt)), 24) << j;
}

TEST_F(AviWriterTest, EncodersTriedInAChildProcessAreThoseTriedHere) {
    // The default tries them apart; the list is the same, in the same order, as trying them here gives.
    auto names = [](const std::vector<AviCompressor>& list) {
        // Encoder, name and lossy flag are joined into one string, so a single comparison of the
        // two lists covers all three as well as the order.
        std::vector<std::string> out;
        for (const AviCompressor& c : list) out.push_back(c.encoder + " / " + c.name.toStdString() + (c.lossy ? " / lossy" : ""));
        return out;
    };
    const std::vector<std::string> here = names(FfmpegAviEncoder(FfmpegAviEncoder::Trials::Here).compressors());
    EXPECT_EQ(names(encoder.compressors()), here);
    // Two empty lists would also be equal, so the list tried here has to hold at least two
    // compressors.
    EXPECT_GE(here.size(), 2u);
}

TEST(AviEncoderTrials, AChildThatCrashesOrHangsFailsItsTrialAndTheNextGoOn) {
    // Trial 1 takes its child down, trial 3 never answers: both fail, the others give their answers.
    const auto trial = [](std::size_t k) {
        // SIGKILL cannot be caught: called directly in the test's own process, this lambda would
        // end the whole run, so it may only be passed to trialsInChildProcesses.
        if (k == 1) ::raise(SIGKILL);
        // A minute is far more than the 300 ms allowed below, so this trial can only end by its
        // time limit.
        if (k == 3) std::this_thread::sleep_for(std::chrono::seconds(60));
        return k != 4;
    };
    const std::vector<bool> answers = trialsInChildProcesses(6, trial, std::chrono::milliseconds(300));
    // 4 answers false by itself, 1 and 3 are false because they failed, and 0, 2 and 5 stay true.
    // Each answer keeps the index of its trial, even after a child before it has died.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false, false, true}));
    EXPECT_TRUE(trialsInChildProcesses(0, trial, std::chrono::milliseconds(300)).empty());
}

TEST_F(AviWriterTest, EveryCompressorOfferedWritesAVideoThatReadsBack) {
    const std::vector<AviCompressor> offered = encoder.compressors();
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(offered.front().encoder, "");
    EXPECT_FALSE(offered.front().lossy);
    bool mjpeg = false;
    const QStringList list = frames(3, 40, 30, smoothColourAt);
    for (const AviCompressor& c : offered) {
        // MJPEG has to be offered, but its place in the list is left open, so the loop only notes
        // whether it came up.
        mjpeg = mjpeg || c.encoder == "mjpeg";
        FixedChoice choice(AviCompression{c.encoder, 90});
        AviWriter writer(encoder, choice);
        ASSERT_EQ(writer.write(job(list, 0, 2, 3)), AviOutcome::Written) << c.encoder;
        const ReadBack avi = readBack(path("out.avi"));
        // Each packet has to be a key frame whichever encoder made it, so that a player can start
        // at any frame of the video.
        EXPECT_EQ(avi.keyPackets, 3) << c.encoder;
        ASSERT_EQ(avi.frames.size(), 3u) << c.encoder;
        // Lossless encoders may still store YUV: the colour conversion rounds.
        if (!c.lossy) {
            EXPECT_LE(largestDifference(avi.frames[2], expected(40, 30, 3, smoothColourAt)), 6) << c.encoder;
        }
    }
    EXPECT_TRUE(mjpeg);
}

TEST_F(AviWriterTest, UnusableFirstFramesWriteNothing) {
    const QStringList list = frames(2, 4, 4);
    const std::string missing = path("gone.bmp");
    // The text has 61 characters, more than the 14 + 40 bytes of a bitmap's two headers, so its
    // length alone does not rule it out.
    const std::string text = file("notes.bmp", "not a bitmap at all, but long enough to hold the headers.....");
    const struct {
        std::string frame;
        QString readerMessage;
    } cases[] = {
        {missing, QString::fromStdString("File does not exist:\r\n" + missing)},
        {text, QString::fromStdString("File is not a supported bitmap format:\r\n" + text)},
    };
    for (const auto& c : cases) {
        // Two messages are expected for each case, first the bitmap reader's own and then the
        // writer's.
        ui.expectMessage(c.readerMessage).expectMessage("Could not load first frame!", Answer::OK, "VORDA");
        FixedChoice choice(AviCompression{});
        AviWriter writer(encoder, choice);
        // The second entry is a good bitmap, so the failure can only come from the first frame.
        EXPECT_EQ(writer.write(job({QString::fromStdString(c.frame), list[1]}, 0, 1, 10)), AviOutcome::Failed);
        ui.verifyAllAnswered();
        // The first frame is loaded before the dialog opens, so the user is not asked to choose a
        // compressor for an export that cannot start.
        EXPECT_EQ(choice.asked, 0);
        EXPECT_FALSE(fs::exists(path("out.avi")));
    }
}

TEST_F(AviWriterTest, CancelledCompressorLeavesTheOldFileAndSaysNothing) {
    const QStringList list = frames(2, 4, 4);
    const std::string old = file("out.avi", "old video");
    FixedChoice choice(Cancelled);
    AviWriter writer(encoder, choice);
    EXPECT_EQ(writer.write(job(list, 0, 1, 10)), AviOutcome::Cancelled);
    EXPECT_EQ(slurp(old), "old video");
    // Two bitmaps and the old video: cancelling leaves no temporary file.
    EXPECT_EQ(filesIn(), 3u);
    EXPECT_TRUE(progress.empty());
}

TEST_F(AviWriterTest, ALaterFrameThatCannotBeReadRepeatsThePreviousOne) {
    const QStringList list = frames(3, 5, 4);
    fs::remove(list[1].toStdString());
    // The reader's message is the only one: the export goes on and ends as Written.
    ui.expectMessage("File does not exist:\r\n" + list[1]);
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    ASSERT_EQ(writer.write(job(list, 0, 2, 10)), AviOutcome::Written);
    const ReadBack avi = readBack(path("out.avi"));
    ASSERT_EQ(avi.frames.size(), 3u);
    // The gap is filled with frame 1 and the third frame keeps its own place, so the video has as
    // many frames as the job asked for and the later ones do not move forward in time.
    EXPECT_EQ(largestDifference(avi.frames[1], expected(5, 4, 1, colourAt)), 0);
    EXPECT_EQ(largestDifference(avi.frames[2], expected(5, 4, 3, colourAt)), 0);
}

// A video against the one expected of the same frames: where the expected repeats a frame, the video
// repeats its bytes; uncompressed and in MJPEG the videos are the same byte for byte. (Other encoders are
// not compared whole: some, ASUS V1 and V2 and YUV4 among them, read memory of their own that nothing
// sets, so two runs over the same frames may differ at the frame's edges.)
void expectSameVideo(const std::string& written, const std::string& expected, const std::string& encoder) {
    const ReadBack a = readBack(written), b = readBack(expected);
    // ASSERT leaves only this helper, so the calling test goes on with its next compressor. It
    // also keeps the loop below from indexing past the shorter video.
    ASSERT_EQ(a.packets, b.packets) << encoder;
    ASSERT_EQ(a.frames.size(), b.frames.size()) << encoder;
    // Repeats are found by comparing neighbouring pictures of the expected video, so the loop
    // starts at 1. For the frames 1, 1, 1, 4 it checks the video's frames 1 and 2.
    for (std::size_t k = 1; k < a.frames.size(); ++k)
        if (b.frames[k].bgr == b.frames[k - 1].bgr) {
            EXPECT_EQ(a.packetBytes[k], a.packetBytes[k - 1]) << encoder << " frame " << k;
        }
    if (encoder.empty() || encoder == "mjpeg") {
        EXPECT_EQ(slurp(written), slurp(expected)) << encoder;
    }
}

TEST_F(AviWriterTest, RepeatedFramesAreTheFrameWrittenAgainInEveryCompressor) {
    // Frames 2 and 3 cannot be read: the video is the one of frames 1, 1, 1, 4.
    const QStringList list = frames(4, 21, 150, smoothColourAt);
    const std::string text = file("notes.bmp", "not a bitmap at all, but long enough to hold the headers.....");
    QStringList broken = list, repeated = list;
    fs::remove(path("step_2.bmp"));
    broken[2] = QString::fromStdString(text);
    // The reference uses entries 0, 0, 0, 3, all of which still exist, so writing it shows no
    // message.
    repeated[1] = repeated[2] = list[0];
    for (const AviCompressor& c : encoder.compressors()) {
        // Both messages are queued anew for each compressor, because each pass reads the broken
        // list from the start.
        ui.expectMessage("File does not exist:\r\n" + list[1])
            .expectMessage(QString::fromStdString("File is not a supported bitmap format:\r\n" + text));
        FixedChoice choice(AviCompression{c.encoder, 80});
        AviWriter writer(encoder, choice);
        AviJob j = job(broken, 0, 3, 10);
        ASSERT_EQ(writer.write(j), AviOutcome::Written) << c.encoder;
        ui.verifyAllAnswered();
        j = job(repeated, 0, 3, 10);
        // A second path keeps out.avi in place for the comparison.
        j.path = QString::fromStdString(path("again.avi"));
        ASSERT_EQ(writer.write(j), AviOutcome::Written) << c.encoder;
        expectSameVideo(path("out.avi"), path("again.avi"), c.encoder);
    }
}

TEST_F(AviWriterTest, TheSameFramesGiveTheSameBytesInEveryCompressor) {
    // A width and height that are no multiple of an encoder's block: the blocks at the edges reach past
    // the picture. A video of other frames in between leaves other bytes in the memory the next one gets.
    for (const AviCompressor& c : encoder.compressors()) {
        FixedChoice choice(AviCompression{c.encoder, 80});
        AviWriter writer(encoder, choice);
        ASSERT_EQ(writer.write(job(frames(3, 21, 150, smoothColourAt), 0, 2, 10)), AviOutcome::Written) << c.encoder;
        const std::string first = slurp(path("out.avi"));
        // The three exports draw their bitmaps to the same step_1 to step_3, so frames() has to
        // run again before each write; the third run would otherwise encode the pictures of the
        // second.
        ASSERT_EQ(writer.write(job(frames(3, 37, 70, colourAt), 0, 2, 10)), AviOutcome::Written) << c.encoder;
        ASSERT_EQ(writer.write(job(frames(3, 21, 150, smoothColourAt), 0, 2, 10)), AviOutcome::Written) << c.encoder;
        // The ASUS encoders and YUV4 still read memory of the library's own that nothing sets: the same
        // picture can come out differently, whatever the frame given them holds.
        if (c.encoder != "asv1" && c.encoder != "asv2" && c.encoder != "yuv4") {
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole videos.
            EXPECT_TRUE(slurp(path("out.avi")) == first) << c.encoder;
        }
    }
}

// A frame of which the bytes before `unreadable` cannot be read: with rows stored bottom-up, its lowest
// rows, which an encoder takes last.
class DamagedFrame final : public AviFrameBytes {
public:
    // Only a view of the bytes is kept, so the bitmap they belong to has to outlive this object.
    // With unreadable left at 0, no offset lies below it and each read succeeds.
    DamagedFrame(std::span<const std::uint8_t> bytes, std::size_t unreadable = 0) : bytes_(bytes), unreadable_(unreadable) {}
    std::size_t size() const override { return bytes_.size(); }
    void read(std::size_t offset, std::span<std::uint8_t> out) const override {
        // Where a read starts decides: with unreadable = 100, a read from offset 64 throws and one
        // from 128 does not.
        if (offset < unreadable_) throw AviFrameUnreadable("damaged");
        std::copy_n(bytes_.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t unreadable_;
};

TEST_F(AviWriterTest, AFrameThatFailsWhileItIsReadLeavesTheVideoAsItWas) {
    // Frames of 150 rows go to an encoder in several blocks; the failure comes after the first blocks.
    frames(2, 21, 150, smoothColourAt);
    cDIB one, two;
    ASSERT_TRUE(one.CreateFromFile(path("step_1.bmp")));
    ASSERT_TRUE(two.CreateFromFile(path("step_2.bmp")));
    // The format carries a copy of the bitmap's own header bytes besides the sizes, so what the
    // encoder is told matches the file the bits came from.
    AviFrameFormat format{one.Width(), one.Height(), one.BitCount(), one.SizeImage(),
                          {one.PointerToBitmapInfo(), one.PointerToBitmapInfo() + one.SizeBitmapInfo()}};
    // The spans point into one and two, which therefore have to live as long as the streams below
    // read from them.
    const std::span<const std::uint8_t> first(one.PointerToBits(), one.SizeImage());
    const std::span<const std::uint8_t> second(two.PointerToBits(), two.SizeImage());
    for (const AviCompressor& c : encoder.compressors()) {
        const AviCompression compression{c.encoder, 80};
        std::unique_ptr<AviStream> failed = encoder.open(path("failed.avi"), format, 10, compression);
        failed->writeFrame(DamagedFrame(first));
        // 21 pixels take 63 bytes, padded to 64, so the first 100 bytes reach into the second
        // stored row. These are the lowest rows of the picture, and by then an encoder may have
        // taken in the rows above them.
        EXPECT_THROW(failed->writeFrame(DamagedFrame(second, 100)), AviFrameUnreadable) << c.encoder;
        // The stream stays usable after the exception. What is repeated has to be the first frame,
        // with nothing of the half-read second one in it.
        failed->repeatFrame();
        failed->writeFrame(DamagedFrame(second));
        failed->finish();
        // The reference holds the first frame twice and then the second, which is what the failed
        // write, the repeat and the last write should add up to.
        std::unique_ptr<AviStream> whole = encoder.open(path("whole.avi"), format, 10, compression);
        whole->writeFrame(DamagedFrame(first));
        whole->writeFrame(DamagedFrame(first));
        whole->writeFrame(DamagedFrame(second));
        whole->finish();
        expectSameVideo(path("failed.avi"), path("whole.avi"), c.encoder);
        std::unique_ptr<AviStream> empty = encoder.open(path("empty.avi"), format, 10, compression);
        // Before the first frame there is nothing to repeat, which is the caller's mistake and so
        // a logic_error.
        EXPECT_THROW(empty->repeatFrame(), std::logic_error) << c.encoder;
    }
}

// How many of the file's pages are in memory.
std::size_t residentPages(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // An empty file gives 0 early, since mmap refuses a length of 0. Failures give 0 as well, so a
    // caller has to see a count above 0 first for a later 0 to mean anything.
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // Mapping a file reads none of its pages in, so the count is not changed by taking it. The
    // mapping stays valid once the descriptor is closed.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return 0;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // mincore fills one byte for each page, so the number is rounded up: with pages of 4096 bytes,
    // a file of 5000 needs (5000 + 4095) / 4096 = 2.
    std::vector<unsigned char> in((size + page - 1) / page);
    std::size_t count = 0;
    // Only the lowest bit tells whether a page is in memory; the others have no defined value,
    // hence the mask.
    if (::mincore(mapped, size, in.data()) == 0)
        for (unsigned char p : in) count += p & 1;
    ::munmap(mapped, size);
    return count;
}

// Written out to the disk and read back, so that its pages are in memory and clean.
void writtenOutAndRead(const std::string& file) {
    // Pages not yet on the disk are not dropped by POSIX_FADV_DONTNEED, so fsync comes first.
    // Reading the file afterwards brings its pages into memory.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fsync(fd);
    ::close(fd);
    (void)slurp(file);
}

TEST_F(AviWriterTest, AVideoBeingReplacedLetsGoOfItsPagesInMemoryAndStaysAsItWas) {
    // The new video's pages take the place of the old one's, which is not read again; other files keep
    // theirs, and the old file itself stays until the new one is complete.
    const std::string content(1 << 20, 'v');
    const std::string probe = file("probe.avi", content);
    writtenOutAndRead(probe);
    // The probe shows whether this file system drops pages on request at all. Where it does not, a
    // count taken after open() would say nothing about the encoder, and the test is skipped.
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (residentPages(probe) != 0) GTEST_SKIP() << "the file system keeps its files in memory (tmpfs)";

    const std::string old = file("out.avi", content), other = file("other.avi", content);
    writtenOutAndRead(old);
    writtenOutAndRead(other);
    // The pages have to be in memory beforehand, or the 0 found after open() would prove nothing.
    ASSERT_GT(residentPages(old), 0u);
    frames(1, 4, 4);
    cDIB one;
    ASSERT_TRUE(one.CreateFromFile(path("step_1.bmp")));
    const AviFrameFormat format{one.Width(), one.Height(), one.BitCount(), one.SizeImage(),
                                {one.PointerToBitmapInfo(), one.PointerToBitmapInfo() + one.SizeBitmapInfo()}};
    {
        // No frame is written and finish() is not called: opening alone has to release the old
        // video's pages, and destroying the unfinished stream has to leave its content alone.
        std::unique_ptr<AviStream> stream = encoder.open(old, format, 10, AviCompression{});
        EXPECT_EQ(residentPages(old), 0u);
        EXPECT_GT(residentPages(other), 0u);
    }
    EXPECT_TRUE(slurp(old) == content);
}

TEST_F(AviWriterTest, ALaterFrameOfAnotherSizeEndsTheExportAndKeepsTheOldFile) {
    QStringList list = frames(2, 5, 4);
    const std::string other = path("other.bmp");
    // 6 x 4 = 24 pixels, one column more than the 5 x 4 of the first frame.
    writeBitmap(other, 6, 4, std::vector<std::uint32_t>(24, 0x123456));
    list << QString::fromStdString(other);
    const std::string old = file("out.avi", "old video");
    ui.expectMessage("This frame differs in size or format from the first frame:\r\n" + QString::fromStdString(other) +
                     "\r\nNo video was written.");
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    EXPECT_EQ(writer.write(job(list, 0, 2, 10)), AviOutcome::Failed);
    EXPECT_EQ(slurp(old), "old video");
    // Three bitmaps and the old video: the two frames already encoded leave no file of their own.
    EXPECT_EQ(filesIn(), 4u);
}

TEST_F(AviWriterTest, AFolderThatCannotBeWrittenIsReported) {
    const QStringList list = frames(1, 4, 4);
    ui.expectMessage("There was an error writing the file.", Answer::OK, "VORDA");
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    AviJob j = job(list, 0, 0, 10);
    // The folder does not exist, while the bitmap can be read and the compressor is chosen, so
    // creating the file is the only step that can fail.
    j.path = QString::fromStdString(path("missing/out.avi"));
    EXPECT_EQ(writer.write(j), AviOutcome::Failed);
}

TEST_F(AviWriterTest, AFullDiskAnywhereLeavesTheOldFileAndTellsTheUser) {
    const QStringList list = frames(3, 9, 7);
    const std::string old = file("out.avi", "old video");
    for (const char* encoderName : {"", "mjpeg"}) {
        FixedChoice choice(AviCompression{encoderName, 80});
        AviWriter writer(encoder, choice);
        int writes = 0;
        {
            // A first export without faults counts its writes, so that the loop below can fail
            // each of them in turn. The inner block ends the counting before the first fault is
            // set.
            auto counting = WriteFaultScope::counting();
            ASSERT_EQ(writer.write(job(list, 0, 2, 10)), AviOutcome::Written);
            writes = counting.writes();
        }
        // The counting run replaced the old video, so it is put back before the failures are
        // tried.
        file("out.avi", "old video");
        ASSERT_GT(writes, 0);
        // With 20 writes there are 21 runs: runs 1 to 20 each fail one write, and the last lets
        // them all pass and fails the commit.
        for (int n = 1; n <= writes + 1; ++n) {
            auto fault = n <= writes ? WriteFaultScope::failingWrite(n) : WriteFaultScope::failingCommit(1);
            ui.expectMessage("There was an error writing the file.");
            EXPECT_EQ(writer.write(job(list, 0, 2, 10)), AviOutcome::Failed) << encoderName << " write " << n;
            ui.verifyAllAnswered();
            // Without this check, a run whose fault was not reached could fail for another reason
            // and still look right.
            EXPECT_TRUE(fault.fired());
            EXPECT_EQ(slurp(old), "old video");
            // Three bitmaps and the old video.
            EXPECT_EQ(filesIn(), 4u) << "no temporary file left";
        }
    }
}

TEST_F(AviWriterTest, FramesReachTheFileInLargePieces) {
    // Frames of 1,200,000 bytes, many times the muxer's buffer: each reaches the file writer from where
    // the stream holds it in five pieces after its chunk's tag and size, not cut into the buffer's 64 kB
    // blocks. The headers, completed in place, take a few dozen small writes.
    const QStringList list = frames(6, 1000, 400);
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    auto counting = WriteFaultScope::counting();
    ASSERT_EQ(writer.write(job(list, 0, 5, 10)), AviOutcome::Written);
    // The limit is 6 * 8 + 30 = 78 writes. Cut into blocks of 64 kB, each frame alone would take
    // 19, or 114 for the six, and exceed it.
    EXPECT_LE(counting.writes(), 6 * (5 + 3) + 30);
}

TEST_F(AviWriterTest, ARangeOutsideTheListIsAProgrammingError) {
    const QStringList list = frames(2, 4, 4);
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    // One range starts before the list, one has first after last, and one ends at entry 2 of a
    // list of two. They throw instead of showing the user a message.
    for (auto [first, last] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, 2}})
        EXPECT_THROW(writer.write(job(list, first, last, 10)), std::invalid_argument);
}

TEST_F(AviWriterTest, TheLibraryLimitsTheFrameSize) {
    FixedChoice choice(AviCompression{});
    AviWriter writer(encoder, choice);
    EXPECT_FALSE(writer.canWrite(0, 5));
    EXPECT_TRUE(writer.canWrite(8000, 8000));
    const int side = writer.largestSquareFrame();
    EXPECT_GE(side, 8000);
    // The largest side has to be the exact border: it passes itself, and one pixel more each way
    // does not.
    EXPECT_TRUE(writer.canWrite(side, side));
    EXPECT_FALSE(writer.canWrite(side + 1, side + 1));
    EXPECT_FALSE(writer.canWrite(2 * 32767 + 20, 2 * 32767 + 20));
}

TEST_F(AviWriterTest, TheTwinRecordsWhatItWasGivenAndHonoursTheLimits) {
    const QStringList list = frames(4, 3, 2);
    ScriptedAviWriter twin;
    // The answers are used up in this order: the first write gets MJPEG at 60, the second is
    // cancelled.
    twin.expectCompressor(AviCompression{"mjpeg", 60}).expectCompressor(Cancelled);
    EXPECT_EQ(aviWriter().write(job(list, 1, 3, 7.5)), AviOutcome::Written);
    EXPECT_EQ(aviWriter().write(job(list, 0, 0, 7.5)), AviOutcome::Cancelled);
    // Both writes are recorded as calls, but only the one that was not cancelled becomes an
    // export.
    ASSERT_EQ(twin.calls().size(), 2u);
    EXPECT_EQ(twin.calls()[0].frames, list);
    EXPECT_EQ(twin.calls()[0].first, 1);
    EXPECT_EQ(twin.calls()[0].last, 3);
    EXPECT_EQ(twin.calls()[0].rate, 7.5);
    ASSERT_EQ(twin.exports().size(), 1u);
    const auto& e = twin.exports()[0];
    // The call keeps the rate as typed, 7.5, while the export has the rounded one, with the tie
    // going to the even 8.
    EXPECT_EQ(e.rate, 8);
    EXPECT_EQ(e.compression.encoder, "mjpeg");
    EXPECT_EQ(e.format.width, 3);
    EXPECT_EQ(e.format.height, 2);
    ASSERT_EQ(e.frames.size(), 3u);
    cDIB last;
    ASSERT_TRUE(last.CreateFromFile(list[3].toStdString()));
    // The job started at entry 1, so the third exported frame is entry 3, with the bitmap's bits
    // unchanged.
    EXPECT_EQ(e.frames[2], std::vector<std::uint8_t>(last.PointerToBits(), last.PointerToBits() + last.SizeImage()));
    EXPECT_TRUE(e.finished);
    EXPECT_TRUE(fs::exists(path("out.avi")));

    // The 3 x 2 bitmap is now too wide by one pixel, although its height still fits.
    twin.setLargestSide(2);
    ui.expectMessage("Frames of 3 x 2 pixels are too large for a video (at most about 2 x 2 pixels):\r\n" + list[0]);
    EXPECT_EQ(aviWriter().write(job(list, 0, 0, 1)), AviOutcome::Failed);
    // The count is still the two dialogs from before: a frame that is too large is refused before
    // a compressor is asked for.
    EXPECT_EQ(twin.compressorDialogs(), 2);
}

}  // namespace
}  // namespace vorda
