#include "platform/FfmpegAviEncoder.h"

#include "core/shell/FileWriter.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vorda {

namespace {

constexpr int kIoBufferSize = 1 << 16;
constexpr std::size_t kSmallWrite = 4096;
// A frame goes to the file a piece at a time: the system takes a write of megabytes into memory as large
// blocks, which are slow to come by (three times as slow for frames of 1000 x 1000 pixels on a virtual
// machine whose memory is fragmented or handed back to its host); pieces of 256 kB are not.
constexpr std::size_t kWritePiece = std::size_t{1} << 18;
// Rows of a frame read and converted at a time for an encoder.
constexpr int kRowsPerBlock = 64;
// The frame size the encoders are tried with: those that refuse odd sizes take only particular ones.
constexpr int kProbeWidth = 67;
constexpr int kProbeHeight = 51;

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void fail(const std::string& what, int code) { throw UserError(what + ": " + errorText(code)); }

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct FormatFree {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};
struct IoFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;

AVPixelFormat sourceFormat(int bitCount) { return bitCount == 32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24; }

// The encoder's pixel format nearest to the bitmaps' that the converter can produce.
AVPixelFormat targetFormat(const AVCodec* codec, AVPixelFormat source) {
    if (!codec->pix_fmts) return AV_PIX_FMT_NONE;
    std::vector<AVPixelFormat> usable;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
        if (sws_isSupportedOutput(*f)) usable.push_back(*f);
    usable.push_back(AV_PIX_FMT_NONE);
    return avcodec_find_best_pix_fmt_of_list(usable.data(), source, 0, nullptr);
}

// 1 (smallest) to 100 (best) onto the MPEG-style quantiser 31 to 2.
int quantiser(int quality) {
    const int q = std::clamp(quality, 1, 100);
    return 2 + ((100 - q) * 29 + 49) / 99;
}

// A stretch of a RIFF file's bytes: a chunk's body, a list's chunks.
struct RiffSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};

// The body of the first chunk `id`, or the chunks of the first list of type `id`, within `in`.
std::optional<RiffSpan> findChunk(std::string_view riff, RiffSpan in, std::string_view id) {
    std::size_t at = in.begin;
    while (at + 8 <= in.end) {
        const std::string_view tag = riff.substr(at, 4);
        const std::size_t size = AV_RL32(riff.data() + at + 4);
        const std::size_t body = at + 8;
        const std::size_t end = std::min(in.end, body + size);
        if ((tag == "LIST" || tag == "RIFF") && size >= 4 && end >= body + 4 && riff.substr(body, 4) == id)
            return RiffSpan{body + 4, end};
        if (tag == id) return RiffSpan{body, end};
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Where the sizes that are completed after the last frame lie in the file.
struct AviSizeFields {
    std::size_t bufferSize = 0;         // avih dwSuggestedBufferSize: the whole file's read buffer
    std::uint32_t bufferSizeValue = 0;  // as the muxer wrote it
    std::size_t sizeImage = 0;          // strf biSizeImage: bytes of one frame
};

AviSizeFields aviSizeFields(std::string_view header) {
    const auto list = findChunk(header, RiffSpan{0, header.size()}, "AVI ");
    const auto hdrl = list ? findChunk(header, *list, "hdrl") : std::nullopt;
    const auto avih = hdrl ? findChunk(header, *hdrl, "avih") : std::nullopt;
    const auto strl = hdrl ? findChunk(header, *hdrl, "strl") : std::nullopt;
    const auto strf = strl ? findChunk(header, *strl, "strf") : std::nullopt;
    const RiffSpan main = avih.value_or(RiffSpan{}), format = strf.value_or(RiffSpan{});
    if (main.size() < 56 || format.size() < 40) throw UserError("Cannot find the sizes in the video header");
    AviSizeFields fields;
    fields.bufferSize = main.begin + 28;
    fields.bufferSizeValue = AV_RL32(header.data() + fields.bufferSize);
    fields.sizeImage = format.begin + 20;
    return fields;
}

// A video that is being replaced is not read again: its pages in memory are let go before the new one is
// written, so that the new one takes their place rather than pushing other files out of memory (in a
// virtual machine, rather than taking fresh memory from the host, which comes slowly). The file itself
// stays as it is until the new one is complete.
void letGoOfCachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

CodecContextPtr openEncoder(const AVCodec* codec, int width, int height, int rate, int quality, bool lossy,
                            bool globalHeader, int& error) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    context->width = width;
    context->height = height;
    context->time_base = AVRational{1, rate};
    context->framerate = AVRational{rate, 1};
    context->pix_fmt = targetFormat(codec, AV_PIX_FMT_BGR24);
    context->gop_size = 0;  // intra only: every frame a key frame
    context->thread_count = 1;
    if (lossy) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * quantiser(quality);
    }
    if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    error = context->pix_fmt == AV_PIX_FMT_NONE ? AVERROR(EINVAL) : avcodec_open2(context.get(), codec, nullptr);
    if (error < 0) return nullptr;
    return context;
}

class FfmpegAviStream final : public AviStream {
public:
    FfmpegAviStream(const std::string& path, const AviFrameFormat& format, int rate, const AviCompression& compression)
        : file_(path), format_(format), height_(format.height < 0 ? -format.height : format.height) {
        letGoOfCachedPages(path);
        AVFormatContext* raw = nullptr;
        if (const int e = avformat_alloc_output_context2(&raw, nullptr, "avi", nullptr); e < 0)
            fail("Cannot start the video", e);
        container_.reset(raw);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer) fail("Cannot start the video", AVERROR(ENOMEM));
        io_.reset(avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &FfmpegAviStream::writeBytes,
                                     &FfmpegAviStream::seekBytes));
        if (!io_) {
            av_free(buffer);
            fail("Cannot start the video", AVERROR(ENOMEM));
        }
        // A frame goes from where the stream holds it to the file in one write, not copied through the
        // context's buffer a block at a time; the buffer still gathers the headers' small fields.
        io_->direct = 1;
        container_->pb = io_.get();
        container_->flags |= AVFMT_FLAG_CUSTOM_IO;

        stream_ = avformat_new_stream(container_.get(), nullptr);
        if (!stream_) fail("Cannot start the video", AVERROR(ENOMEM));
        stream_->time_base = AVRational{1, rate};
        stream_->avg_frame_rate = AVRational{rate, 1};
        AVDictionary* options = nullptr;
        if (compression.encoder.empty()) {
            AVCodecParameters* par = stream_->codecpar;
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->codec_tag = 0;
            par->format = sourceFormat(format.bitCount);
            par->width = format.width;
            par->height = height_;
            par->bits_per_coded_sample = format.bitCount;
            // A helper reads each frame while the last one goes out on this thread, which keeps every call of
            // the muxer and the file writer (without a thread to be had, it reads after the write).
            reader_.emplace(2);
            // The rows go in as the bitmap holds them; the header says which way up they are.
            if (format.height > 0) av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        } else {
            const AVCodec* codec = avcodec_find_encoder_by_name(compression.encoder.c_str());
            if (!codec) throw UserError("No encoder " + compression.encoder);
            const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
            const bool lossy = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSY);
            const bool globalHeader = (container_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
            openOwnEncoder_ = [codec, width = format.width, height = height_, rate, quality = compression.quality,
                               lossy, globalHeader, name = compression.encoder](CodecContextPtr& encoder) {
                int error = 0;
                encoder = openEncoder(codec, width, height, rate, quality, lossy, globalHeader, error);
                if (!encoder) fail("Cannot open the encoder " + name, error);
            };
            openOwnEncoder_(encoder_);
            if (const int e = avcodec_parameters_from_context(stream_->codecpar, encoder_.get()); e < 0)
                fail("Cannot start the video", e);
            scaler_.reset(sws_getContext(format.width, height_, sourceFormat(format.bitCount), format.width, height_,
                                         encoder_->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                         nullptr, nullptr, nullptr));
            picture_.reset(av_frame_alloc());
            if (!scaler_ || !picture_) fail("Cannot start the video", AVERROR(ENOMEM));
            picture_->format = encoder_->pix_fmt;
            picture_->width = format.width;
            picture_->height = height_;
            if (const int e = av_frame_get_buffer(picture_.get(), 0); e < 0) fail("Cannot start the video", e);
            clearPicture();
        }
        packet_.reset(av_packet_alloc());
        lastPacket_.reset(av_packet_alloc());
        if (!packet_ || !lastPacket_) fail("Cannot start the video", AVERROR(ENOMEM));
        // The header goes out at once and is kept, so the sizes completed at the end can be found in it.
        header_.emplace();
        const int e = avformat_write_header(container_.get(), &options);
        av_dict_free(&options);
        check("Cannot write the video header", e);
        avio_flush(io_.get());
        check("Cannot write the video header", io_->error);
        sizeFields_ = aviSizeFields(*header_);
        header_.reset();
    }

    void writeFrame(const AviFrameBytes& frame) override {
        if (frame.size() != format_.sizeImage) throw std::invalid_argument("frame of another size than the stream's");
        if (!encoder_) {
            // The whole frame is read before the last one is let go, which a frame that cannot be read
            // repeats. It is read aside while the last one goes out; a frame is written once the next
            // comes, or at the end.
            incoming_.resize(format_.sizeImage);
            reader_->parallelFor(1, [&](std::size_t) { frame.read(0, incoming_); }, [&] { writePending(); });
            last_.swap(incoming_);
            pending_ = true;
        } else {
            convert(frame);
            picture_->pts = next_;
            picture_->pict_type = AV_PICTURE_TYPE_I;
            encode(picture_.get());
            // Every frame is made from itself alone, so an encoder of its own gives the same packet; one
            // encoder for all would keep copies of the last frames besides the one it is given (three
            // pictures of its own, 10 MB for frames of 1000 x 1000 pixels).
            encode(nullptr);
            encoder_.reset();
            openOwnEncoder_(encoder_);
        }
        ++next_;
    }

    void repeatFrame() override {
        if (next_ == 0) throw std::logic_error("no frame to repeat");
        if (!encoder_) {
            writePending();
            putLastFrame(next_);
        } else {
            // Every frame is a key frame that the encoder makes from the frame alone: the same picture
            // would give the same packet again.
            if (lastPacketFrame_ != next_ - 1) throw UserError("The encoder gave no packet for the frame to repeat");
            check("Cannot write a frame", av_packet_ref(packet_.get(), lastPacket_.get()));
            packet_->pts = packet_->dts = av_rescale_q(next_, AVRational{1, rateOf()}, stream_->time_base);
            packet_->duration = av_rescale_q(1, AVRational{1, rateOf()}, stream_->time_base);
            put(packet_.get());
            lastPacketFrame_ = next_;
        }
        ++next_;
    }

    void finish() override {
        if (encoder_)
            encode(nullptr);
        else
            writePending();
        check("Cannot finish the video", av_write_trailer(container_.get()));
        completeSizes();
        avio_flush(io_.get());
        rethrowIoError();
        check("Cannot finish the video", io_->error);
        file_.commit();
    }

private:
    static int writeBytes(void* opaque, std::uint8_t* bytes, int size) {
        auto* self = static_cast<FfmpegAviStream*>(opaque);
        try {
            const std::string_view written(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
            if (self->header_) {
                // The muxer goes back to complete the sizes of the header's lists: bytes land where they go.
                const std::size_t at = self->file_.position();
                if (self->header_->size() < at + written.size()) self->header_->resize(at + written.size());
                self->header_->replace(at, written.size(), written);
            }
            // Frames come whole and go out from where they are, in pieces; the muxer's small fields (a
            // chunk's tag and size, an index entry) are gathered in the file's buffer, not written one by one.
            if (written.size() < kSmallWrite) {
                self->file_.write(written);
            } else {
                for (std::size_t at = 0; at < written.size(); at += kWritePiece)
                    self->file_.writeThrough(written.substr(at, std::min(kWritePiece, written.size() - at)));
            }
            return size;
        } catch (const FileWriteError& e) {
            if (!self->ioError_) self->ioError_ = std::current_exception();
            return e.diskFull() ? AVERROR(ENOSPC) : AVERROR(EIO);
        }
    }

    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<FfmpegAviStream*>(opaque);
        try {
            switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: break;
            case SEEK_CUR: offset += static_cast<std::int64_t>(self->file_.position()); break;
            default: return AVERROR(ENOSYS);  // the size (AVSEEK_SIZE) and the end are not known while writing
            }
            if (offset < 0) return AVERROR(EINVAL);
            self->file_.seek(static_cast<std::uint64_t>(offset));
            return offset;
        } catch (const FileWriteError& e) {
            if (!self->ioError_) self->ioError_ = std::current_exception();
            return e.diskFull() ? AVERROR(ENOSPC) : AVERROR(EIO);
        }
    }

    void rethrowIoError() const {
        if (ioError_) std::rethrow_exception(ioError_);
    }

    // A failure of the file itself is reported as the file writer saw it (full disk, ...).
    void check(const char* what, int code) const {
        if (code >= 0) return;
        rethrowIoError();
        fail(what, code);
    }

    int rateOf() const { return stream_->avg_frame_rate.num; }

    // The packet points at the frame's rows: the muxer writes them out before av_write_frame returns and
    // takes no hold of a packet it does not own, so they are not copied.
    void putLastFrame(std::int64_t frame) {
        packet_->data = last_.data();
        packet_->size = static_cast<int>(last_.size());
        packet_->pts = packet_->dts = av_rescale_q(frame, AVRational{1, rateOf()}, stream_->time_base);
        packet_->duration = av_rescale_q(1, AVRational{1, rateOf()}, stream_->time_base);
        put(packet_.get());
    }

    // The last uncompressed frame taken, if it has not gone out yet.
    void writePending() {
        if (!pending_) return;
        pending_ = false;
        putLastFrame(next_ - 1);
    }

    // Encoders that take pixels in pairs or blocks read past the picture's right and lower edges into the
    // buffers' padding, which the scaler never writes: cleared once, it holds the same bytes every time
    // (uncleared, YUV4 gave another video for the same frames about every other run).
    void clearPicture() {
        for (AVBufferRef* plane : picture_->buf)
            if (plane) std::memset(plane->data, 0, plane->size);
    }

    // The frame's rows into the encoder's picture, a block of rows at a time from the top, as the bitmap
    // gives them: only the block is held, never the whole frame. Bitmap rows are padded to 4 bytes;
    // bottom-up rows (the usual) are read from the last in each block with a negative stride.
    void convert(const AviFrameBytes& frame) {
        if (av_frame_is_writable(picture_.get()) == 0) {
            check("Cannot write a frame", av_frame_make_writable(picture_.get()));
            clearPicture();
        }
        const std::size_t stride = format_.sizeImage / static_cast<std::size_t>(height_);
        const bool bottomUp = format_.height > 0;
        block_.resize(stride * static_cast<std::size_t>(std::min(height_, kRowsPerBlock)));
        for (int top = 0; top < height_; top += kRowsPerBlock) {
            const int rows = std::min(kRowsPerBlock, height_ - top);
            const std::size_t bytes = stride * static_cast<std::size_t>(rows);
            // Image rows top to top + rows - 1: stored rows height - top - rows to height - top - 1 when bottom-up.
            const std::size_t firstStored = static_cast<std::size_t>(bottomUp ? height_ - top - rows : top);
            frame.read(firstStored * stride, std::span<std::uint8_t>(block_.data(), bytes));
            const std::uint8_t* first = bottomUp ? block_.data() + stride * static_cast<std::size_t>(rows - 1) : block_.data();
            const std::uint8_t* const planes[1] = {first};
            const int strides[1] = {bottomUp ? -static_cast<int>(stride) : static_cast<int>(stride)};
            sws_scale(scaler_.get(), planes, strides, top, rows, picture_->data, picture_->linesize);
        }
    }

    // The AVI muxer leaves two sizes short. For uncompressed frames it gives width x height x bytes a
    // pixel, without the rows' padding to 4 bytes (45 bytes for 5 x 3 pixels of 24 bits, stored in 48);
    // and it suggests a 1 MiB buffer for reading the file however large a frame is. Readers that size
    // their buffers from them fall short.
    void completeSizes() {
        const std::int64_t end = avio_tell(io_.get());
        if (!encoder_) overwrite(sizeFields_.sizeImage, static_cast<std::uint32_t>(format_.sizeImage));
        if (largest_ > sizeFields_.bufferSizeValue) overwrite(sizeFields_.bufferSize, largest_);
        seekTo(end);
    }

    void overwrite(std::size_t at, std::uint32_t value) {
        seekTo(static_cast<std::int64_t>(at));
        avio_wl32(io_.get(), value);
    }

    void seekTo(std::int64_t at) {
        if (const std::int64_t e = avio_seek(io_.get(), at, SEEK_SET); e < 0)
            check("Cannot finish the video", static_cast<int>(e));
    }

    void put(AVPacket* packet) {
        largest_ = std::max(largest_, static_cast<std::uint32_t>(packet->size));
        packet->stream_index = stream_->index;
        packet->flags |= AV_PKT_FLAG_KEY;
        const int e = av_write_frame(container_.get(), packet);
        av_packet_unref(packet);
        check("Cannot write a frame", e);
    }

    void encode(AVFrame* frame) {
        check("Cannot encode a frame", avcodec_send_frame(encoder_.get(), frame));
        for (;;) {
            const int e = avcodec_receive_packet(encoder_.get(), packet_.get());
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return;
            check("Cannot encode a frame", e);
            av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
            // Kept (a reference, not a copy) for a frame that repeats this one.
            av_packet_unref(lastPacket_.get());
            check("Cannot write a frame", av_packet_ref(lastPacket_.get(), packet_.get()));
            lastPacketFrame_ = next_;
            put(packet_.get());
        }
    }

    FileWriter file_;  // destroyed last: an unfinished file is removed, an old one stays
    AviFrameFormat format_;
    int height_;
    std::exception_ptr ioError_;
    std::optional<std::string> header_;  // the file's bytes while the header is being written
    AviSizeFields sizeFields_;
    std::uint32_t largest_ = 0;  // the largest frame's bytes
    std::unique_ptr<AVIOContext, IoFree> io_;
    std::unique_ptr<AVFormatContext, FormatFree> container_;
    AVStream* stream_ = nullptr;
    CodecContextPtr encoder_;
    std::function<void(CodecContextPtr&)> openOwnEncoder_;  // encoded: a new encoder for the next frame
    std::unique_ptr<SwsContext, SwsFree> scaler_;
    std::unique_ptr<AVFrame, FrameFree> picture_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<AVPacket, PacketFree> lastPacket_;  // the encoder's packet of the last frame
    std::int64_t lastPacketFrame_ = -1;                 // the frame it was made from
    std::vector<std::uint8_t> last_;      // uncompressed: the last frame's rows
    bool pending_ = false;                // and they are still to be written
    std::vector<std::uint8_t> incoming_;  // uncompressed: the frame being read
    std::vector<std::uint8_t> block_;     // encoded: the rows being converted
    std::int64_t next_ = 0;
    std::optional<WorkerPool> reader_;  // uncompressed: reads a frame while the last one is written
};

// Whether a frame of the probe size goes through the encoder and comes back through its decoder as a
// reader of the AVI file would set it up (the file's codec tag, the encoder's extra data). Some encoders
// refuse sizes only when the first frame comes; some write frames that the tag cannot describe.
bool roundTripsProbeFrame(const AVCodec* codec, bool lossy, const AVOutputFormat& avi) {
    int error = 0;
    CodecContextPtr encoder = openEncoder(codec, kProbeWidth, kProbeHeight, 10, 75, lossy, false, error);
    const AVCodec* decoding = avcodec_find_decoder(codec->id);
    if (!encoder || !decoding) return false;
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!frame || !packet) return false;
    frame->format = encoder->pix_fmt;
    frame->width = kProbeWidth;
    frame->height = kProbeHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane)
        std::memset(frame->buf[plane]->data, 128, frame->buf[plane]->size);
    frame->pts = 0;
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return false;

    CodecContextPtr decoder(avcodec_alloc_context3(decoding));
    if (!decoder) return false;
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters*)> par(
        avcodec_parameters_alloc(), [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
    if (!par || avcodec_parameters_from_context(par.get(), encoder.get()) < 0) return false;
    par->codec_tag = av_codec_get_tag(avi.codec_tag, codec->id);
    if (avcodec_parameters_to_context(decoder.get(), par.get()) < 0) return false;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), decoding, nullptr) < 0) return false;
    packet->flags |= AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(decoder.get(), packet.get()) < 0) return false;
    avcodec_send_packet(decoder.get(), nullptr);
    av_frame_unref(frame.get());
    return avcodec_receive_frame(decoder.get(), frame.get()) == 0 && frame->width == kProbeWidth &&
           frame->height == kProbeHeight;
}

}  // namespace

std::vector<bool> trialsInChildProcesses(std::size_t count, const std::function<bool(std::size_t)>& trial,
                                         std::chrono::milliseconds deadline) {
    std::vector<bool> answers;
    while (answers.size() < count) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) break;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            for (std::size_t k = answers.size(); k < count; ++k) {
                const char answer = trial(k) ? '1' : '0';
                while (::write(pipeEnds[1], &answer, 1) < 0 && errno == EINTR) {
                }
            }
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        if (child < 0) {
            ::close(pipeEnds[0]);
            break;
        }
        bool overdue = false;
        for (;;) {
            pollfd waiting{pipeEnds[0], POLLIN, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(deadline.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                overdue = true;
                ::kill(child, SIGKILL);
                break;
            }
            char answer = 0;
            const ssize_t got = ready < 0 ? -1 : ::read(pipeEnds[0], &answer, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (answers.size() < count) answers.push_back(answer == '1');
        }
        ::close(pipeEnds[0]);
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (answers.size() == count) break;
        // A child killed on a trial (crashed, or overdue and killed here): that one failed. Any other end:
        // the rest are tried here.
        if (ended != child || !(overdue || WIFSIGNALED(status))) break;
        answers.push_back(false);
    }
    for (std::size_t k = answers.size(); k < count; ++k) answers.push_back(trial(k));
    return answers;
}

FfmpegAviEncoder::FfmpegAviEncoder(Trials trials) : trials_(trials) {
    // The libraries' notes (deprecated pixel formats, encoders refusing a size while the list of them is
    // made) would only clutter the terminal; what fails reaches the user as a message.
    av_log_set_level(AV_LOG_QUIET);
}

std::vector<AviCompressor> FfmpegAviEncoder::compressors() {
    if (!compressors_.empty()) return compressors_;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    std::vector<std::pair<const AVCodec*, bool>> candidates;  // with whether it is lossy
    void* at = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&at)) {
        if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO || codec->id == AV_CODEC_ID_RAWVIDEO)
            continue;
        // Hardware encoders and their wrappers may be listed without the hardware being there.
        if (codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID) ||
            codec->wrapper_name)
            continue;
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
        if (!descriptor || !(descriptor->props & AV_CODEC_PROP_INTRA_ONLY)) continue;
        if (!avi || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        candidates.emplace_back(codec, (descriptor->props & AV_CODEC_PROP_LOSSY) != 0);
    }
    std::vector<bool> usable;
    if (trials_ == Trials::Apart && avi) {
        // A trial frame takes milliseconds; the deadline only bounds a child that hangs.
        usable = trialsInChildProcesses(
            candidates.size(),
            [&](std::size_t k) { return roundTripsProbeFrame(candidates[k].first, candidates[k].second, *avi); },
            std::chrono::seconds(10));
    } else {
        for (const auto& [codec, lossy] : candidates) usable.push_back(roundTripsProbeFrame(codec, lossy, *avi));
    }
    std::vector<AviCompressor> found;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (!usable[k]) continue;
        const AVCodec* codec = candidates[k].first;
        const char* name = codec->long_name ? codec->long_name : codec->name;
        found.push_back({codec->name, QString::fromUtf8(name), candidates[k].second});
    }
    std::sort(found.begin(), found.end(),
              [](const AviCompressor& a, const AviCompressor& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    compressors_.push_back({std::string(), QStringLiteral("Full Frames (Uncompressed)"), false});
    compressors_.insert(compressors_.end(), found.begin(), found.end());
    return compressors_;
}

bool FfmpegAviEncoder::canWrite(int width, int height) const {
    // The AVI headers hold sizes in 32 bits; the libraries' own limit on an image is far lower.
    return width > 0 && height > 0 && av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                                          nullptr) == 0;
}

std::unique_ptr<AviStream> FfmpegAviEncoder::open(const std::string& path, const AviFrameFormat& format, int rate,
                                                  const AviCompression& compression) {
    return std::make_unique<FfmpegAviStream>(path, format, rate, compression);
}

}  // namespace vorda
