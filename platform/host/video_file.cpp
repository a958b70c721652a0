// The video encoder: the picture through the DAC, the sharp enlargement of the window, FFmpeg's
// scaler and encoder, and the fresh file renamed into place.
#include "platform/host/video_file.h"

#include "platform/host/display.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace platform {
namespace {

bool EndsWith(const std::string& text, const char* ending) {
    size_t n = std::strlen(ending);
    return text.size() > n && text.compare(text.size() - n, n, ending) == 0;
}

// A key frame, to seek to, every half a minute of the game's frames or more: VP9's encoder counts
// only the frames it codes, and most of a game's frames repeat the last (VideoFile::State).
constexpr int KeyFrameFrames = 2400;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A fresh file beside path, made anew (C's exclusive "x" mode) with the permissions a new file
// gets, not mkstemp's 0600; empty with errno set when the folder takes none.
std::string MakeFreshFile(const std::string& path) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = path + ".";
        for (int i = 0; i < 6; ++i)
            candidate += letters[random() % (sizeof letters - 1)];
        candidate += ".tmp";
        errno = 0;
        if (FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            std::fclose(file);
            return candidate;
        }
        if (errno != EEXIST) return "";
    }
    return "";
}

} // namespace

struct VideoFile::State {
    std::string path, fresh;
    VideoFormat format;
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // The sharp picture before the smooth step: the whole-factor enlargement of the window.
    DisplayRect sharp{0, 0, 0, 0};
    // Where the 4:3 picture goes in the frame, even in every figure for 4:2:0 colour; the rest
    // is black bars.
    DisplayRect view{0, 0, 0, 0};
    std::vector<uint32_t> sharpPixels;
    // The last picture converted, to tell a repeated one, which needs no conversion.
    uint8_t lastIndices[64000] = {};
    uint8_t lastDac[768] = {};
    bool converted = false;
    uint64_t nextFrame = 0;
    // VP9 shows a repeated picture with a frame of one byte (below); frames sent to the encoder
    // and packets it gave back, to know that the last picture is the one in its last slot.
    bool vp9 = false;
    uint64_t sent = 0, received = 0;
    // The first frame from which the next picture coded is a key frame.
    uint64_t nextKeyFrame = 0;

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (container != nullptr) {
            if (container->pb != nullptr) avio_closep(&container->pb);
            avformat_free_context(container);
        }
        if (!fresh.empty()) std::remove(fresh.c_str());
    }

    std::string Failed(const char* what, int code) const {
        return "could not write the video " + path + ": " + what + ": " + AvError(code);
    }

    // Sends a frame (nullptr: the end) and writes every packet the encoder has ready.
    int Encode(AVFrame* input) {
        int code = avcodec_send_frame(encoder, input);
        if (code < 0) return code;
        if (input != nullptr) ++sent;
        for (;;) {
            code = avcodec_receive_packet(encoder, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return 0;
            if (code < 0) return code;
            ++received;
            if (packet->duration == 0) packet->duration = 1;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(container, packet);
            if (code < 0) return code;
            // A write that failed (a full disk) shows in the file's error, not in the result.
            if (container->pb->error < 0) return container->pb->error;
        }
    }

    // A frame that shows the last one again, for the picture that did not change (most of a
    // game's frames): VP9's show_existing_frame of the reference slot that the real-time
    // encoder refreshes with every frame it codes (slot 0, LAST), one byte instead of a
    // frame's whole analysis, so the encoder's time goes to the frames that changed. Only
    // while every frame sent has come back as a packet, so that slot holds the last picture.
    bool CanRepeat() const { return vp9 && sent > 0 && sent == received; }
    int Repeat(int64_t pts) {
        int code = av_new_packet(packet, 1);
        if (code < 0) return code;
        // frame_marker 2, profile 0, show_existing_frame 1, frame_to_show_map_idx 0.
        packet->data[0] = 0x88;
        packet->pts = packet->dts = pts;
        packet->duration = 1;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av_interleaved_write_frame(container, packet);
        return code < 0 ? code : container->pb->error;
    }

    // Adds one frame of the picture last converted.
    int Add(int64_t pts) {
        if (CanRepeat()) return Repeat(pts);
        frame->pts = pts;
        return Encode(frame);
    }

    // The picture into the frame: colours through the DAC, the whole-factor enlargement, and
    // the scaler's smooth step into the video's size, as the window's renderer does it.
    int Convert(const uint8_t* indices, const uint8_t* dac) {
        int code = av_frame_make_writable(frame);
        if (code < 0) return code;
        uint32_t colours[256];
        BuildColourTable(dac, colours);
        DrawScaled(indices, colours, sharp, sharp, reinterpret_cast<uint8_t*>(sharpPixels.data()),
                   sharp.width * 4);
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(sharpPixels.data())};
        int pitch[1] = {sharp.width * 4};
        uint8_t* target[3] = {
            frame->data[0] + view.y * frame->linesize[0] + view.x,
            frame->data[1] + view.y / 2 * frame->linesize[1] + view.x / 2,
            frame->data[2] + view.y / 2 * frame->linesize[2] + view.x / 2,
        };
        sws_scale(scaler, source, pitch, 0, sharp.height, target, frame->linesize);
        std::memcpy(lastIndices, indices, sizeof lastIndices);
        std::memcpy(lastDac, dac, sizeof lastDac);
        converted = true;
        return 0;
    }
};

VideoFile::VideoFile() = default;

VideoFile::~VideoFile() {
    Abandon();
}

void VideoFile::Abandon() {
    state_.reset();
}

uint64_t VideoFile::FrameCount() const {
    return state_ == nullptr ? 0 : state_->nextFrame;
}

bool VideoFile::Open(const std::string& path, const VideoFormat& format, std::string& message) {
    Abandon();
    // The library's own lines would only repeat what the message says.
    av_log_set_level(AV_LOG_QUIET);
    message = VideoNameProblem(path);
    if (!message.empty()) return false;
    std::string size = VideoSizeProblem(format.width, format.height);
    if (!size.empty()) {
        message = "cannot make the video " + path + ": " + size;
        return false;
    }
    auto state = std::make_unique<State>();
    State& s = *state;
    s.path = path;
    s.format = format;
    s.fresh = MakeFreshFile(path);
    if (s.fresh.empty()) {
        message = "cannot write the video " + path + ": " + std::strerror(errno);
        return false;
    }
    bool webm = EndsWith(path, ".webm");
    s.vp9 = webm;
    auto fail = [&](const char* what, int code) {
        message = "cannot make the video " + path + ": " + what + ": " + AvError(code);
        return false;
    };
    int code = avformat_alloc_output_context2(&s.container, nullptr, webm ? "webm" : "mp4",
                                              s.fresh.c_str());
    if (code < 0) return fail("no container", code);
    const AVCodec* codec = avcodec_find_encoder_by_name(webm ? "libvpx-vp9" : "libx264");
    if (codec == nullptr) {
        message = "cannot make the video " + path + ": FFmpeg on this system has no " +
                  (webm ? "VP9" : "H.264") + " encoder";
        return false;
    }
    // No version strings nor random identifiers: one recording makes the same file every time.
    s.container->flags |= AVFMT_FLAG_BITEXACT;
    s.stream = avformat_new_stream(s.container, nullptr);
    s.encoder = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (s.stream == nullptr || s.encoder == nullptr || s.frame == nullptr || s.packet == nullptr)
        return fail("out of memory", AVERROR(ENOMEM));
    AVCodecContext& e = *s.encoder;
    e.width = format.width;
    e.height = format.height;
    e.time_base = AVRational{format.frameNumerator, format.frameDenominator};
    e.framerate = AVRational{format.frameDenominator, format.frameNumerator};
    e.pix_fmt = AV_PIX_FMT_YUV420P;
    e.sample_aspect_ratio = AVRational{1, 1};
    e.color_range = AVCOL_RANGE_MPEG;
    e.colorspace = AVCOL_SPC_SMPTE170M;
    e.color_primaries = AVCOL_PRI_SMPTE170M;
    e.color_trc = AVCOL_TRC_SMPTE170M;
    // One thread, so that the file is the same on every machine and the speed is one core's.
    // Key frames, to seek by, are asked for every KeyFrameFrames (below).
    e.gop_size = KeyFrameFrames;
    e.thread_count = 1;
    e.flags |= AV_CODEC_FLAG_BITEXACT;
    if (s.container->oformat->flags & AVFMT_GLOBALHEADER) e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    if (webm) {
        // The real-time encoder at its fastest: the game's picture is mostly still, and the
        // screen-content tools keep its flat colours and hard edges.
        av_dict_set(&settings, "deadline", "realtime", 0);
        av_dict_set(&settings, "cpu-used", "8", 0);
        av_dict_set(&settings, "row-mt", "0", 0);
        av_dict_set(&settings, "tune-content", "screen", 0);
        av_dict_set(&settings, "crf", "30", 0);
        av_dict_set(&settings, "b", "0", 0);
        av_dict_set(&settings, "lag-in-frames", "0", 0);
        // Blocks that hardly changed are kept as they were, without a search.
        av_dict_set(&settings, "static-thresh", "1000", 0);
        av_dict_set(&settings, "aq-mode", "0", 0);
    } else {
        // H.264 has no frame that repeats the last, so x264 codes every one (about a third of
        // VP9's speed here); its tuning for flat drawn pictures keeps their edges and colours.
        av_dict_set(&settings, "preset", "veryfast", 0);
        av_dict_set(&settings, "tune", "animation", 0);
        av_dict_set(&settings, "crf", "23", 0);
    }
    code = avcodec_open2(s.encoder, codec, &settings);
    av_dict_free(&settings);
    if (code < 0) return fail("the encoder does not start", code);
    code = avcodec_parameters_from_context(s.stream->codecpar, s.encoder);
    if (code < 0) return fail("the encoder's parameters", code);
    s.stream->time_base = e.time_base;
    s.stream->avg_frame_rate = e.framerate;
    s.frame->format = e.pix_fmt;
    s.frame->width = e.width;
    s.frame->height = e.height;
    code = av_frame_get_buffer(s.frame, 0);
    if (code < 0) return fail("out of memory", code);
    // Black, in studio range: the bars around a picture that is not 4:3.
    for (int y = 0; y < e.height; ++y)
        std::memset(s.frame->data[0] + y * s.frame->linesize[0], 16, e.width);
    for (int y = 0; y < e.height / 2; ++y) {
        std::memset(s.frame->data[1] + y * s.frame->linesize[1], 128, e.width / 2);
        std::memset(s.frame->data[2] + y * s.frame->linesize[2], 128, e.width / 2);
    }

    // As the window shows it: the 4:3 viewport, the picture enlarged by whole factors that
    // cover it, then scaled smoothly down into it.
    DisplayRect view = AspectViewport(format.width, format.height);
    s.view = DisplayRect{(format.width - (view.width & ~1)) / 2 & ~1,
                         (format.height - (view.height & ~1)) / 2 & ~1, view.width & ~1,
                         view.height & ~1};
    int32_t factorX = 1, factorY = 1;
    PrescaleFactors(s.view.width, s.view.height, 0, 0, factorX, factorY);
    s.sharp = DisplayRect{0, 0, 320 * factorX, 200 * factorY};
    s.sharpPixels.assign(static_cast<size_t>(s.sharp.width) * s.sharp.height, 0);
    s.scaler =
        sws_getContext(s.sharp.width, s.sharp.height, AV_PIX_FMT_RGB32, s.view.width, s.view.height,
                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) return fail("no scaler", AVERROR(EINVAL));

    code = avio_open(&s.container->pb, s.fresh.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) {
        message = "cannot write the video " + path + ": " + AvError(code);
        return false;
    }
    AVDictionary* muxing = nullptr;
    // An MP4 plays while it downloads with its index at the front.
    if (!webm) av_dict_set(&muxing, "movflags", "+faststart", 0);
    code = avformat_write_header(s.container, &muxing);
    av_dict_free(&muxing);
    if (code < 0) {
        message = s.Failed("the header", code);
        return false;
    }
    state_ = std::move(state);
    return true;
}

bool VideoFile::AddFrame(const uint8_t* indices, const uint8_t* dac, uint64_t number,
                         std::string& message) {
    if (state_ == nullptr) {
        message = "no video is open";
        return false;
    }
    State& s = *state_;
    if (number < s.nextFrame) {
        message = "frame " + std::to_string(number) + " comes after frame " +
                  std::to_string(s.nextFrame - 1);
        return false;
    }
    auto fail = [&](const char* what, int code) {
        message = s.Failed(what, code);
        Abandon();
        return false;
    };
    // The frames skipped show the last picture.
    for (; s.nextFrame < number && s.converted; ++s.nextFrame) {
        int code = s.Add(static_cast<int64_t>(s.nextFrame));
        if (code < 0) return fail("a frame", code);
    }
    if (!s.converted || std::memcmp(indices, s.lastIndices, sizeof s.lastIndices) != 0 ||
        std::memcmp(dac, s.lastDac, sizeof s.lastDac) != 0) {
        int code = s.Convert(indices, dac);
        if (code < 0) return fail("a frame", code);
        // A new picture goes to the encoder, as a key frame once the last is long enough ago.
        bool key = s.nextFrame >= s.nextKeyFrame;
        if (key) s.nextKeyFrame = s.nextFrame + KeyFrameFrames;
        s.frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        s.frame->pts = static_cast<int64_t>(s.nextFrame++);
        code = s.Encode(s.frame);
        if (code < 0) return fail("a frame", code);
    }
    // The first picture stands for the frames before it too.
    for (; s.nextFrame <= number; ++s.nextFrame) {
        int code = s.Add(static_cast<int64_t>(s.nextFrame));
        if (code < 0) return fail("a frame", code);
    }
    return true;
}

bool VideoFile::Finish(std::string& message) {
    if (state_ == nullptr) {
        message = "no video is open";
        return false;
    }
    State& s = *state_;
    auto fail = [&](const std::string& why) {
        message = why;
        Abandon();
        return false;
    };
    int code = s.Encode(nullptr);
    if (code < 0) return fail(s.Failed("the last frames", code));
    code = av_write_trailer(s.container);
    if (code < 0) return fail(s.Failed("its end", code));
    avio_flush(s.container->pb);
    int error = s.container->pb->error;
    code = avio_closep(&s.container->pb);
    if (error < 0) return fail(s.Failed("the file", error));
    if (code < 0) return fail(s.Failed("the file", code));
    if (std::rename(s.fresh.c_str(), s.path.c_str()) != 0)
        return fail("could not put the video in place as " + s.path + ": " + std::strerror(errno));
    s.fresh.clear();
    state_.reset();
    return true;
}

} // namespace platform
