/*
 * Decodes a video file into frame counts, times and chosen RGB pictures, and measures how far such
 * a picture lies from a palette screen. Packets go from the demuxer to the decoder, and the frames
 * that come out are counted, timed and, where asked for, converted to packed RGB. The distance
 * function takes that RGB together with the frame's size, which it needs to find the rows.
 */
#include "video_reading.h"

#include "platform/host/display.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>

double ReadVideoSeconds(const std::string& path) {
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.c_str(), nullptr, nullptr) < 0) return -1;
    // An unknown duration is a negative value in FFmpeg, so the test for more than 0 turns it into
    // -1 as well. A duration of 4000000 gives 4 seconds.
    double seconds = avformat_find_stream_info(container, nullptr) >= 0 && container->duration > 0
                         ? container->duration / double(AV_TIME_BASE)
                         : -1;
    avformat_close_input(&container);
    return seconds;
}

ReadVideo ReadVideoFile(const std::string& path, const std::vector<uint64_t>& keep) {
    ReadVideo video;
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.c_str(), nullptr, nullptr) < 0) {
        video.error = "cannot open " + path;
        return video;
    }
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    int index = -1;
    // Each return below goes through here, so the FFmpeg objects are released once whatever step
    // failed. Those not yet made are still null, which the free functions accept. After a failure
    // the result keeps what was gathered so far, with read false.
    auto finish = [&](const std::string& error) {
        video.error = error;
        video.read = error.empty();
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&decoder);
        avformat_close_input(&container);
        return video;
    };
    if (avformat_find_stream_info(container, nullptr) < 0) return finish("no stream info");
    index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return finish("no video stream");
    AVStream* stream = container->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return finish("no decoder");
    decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    decoder->thread_count = 1;
    if (avcodec_open2(decoder, codec, nullptr) < 0) return finish("the decoder does not start");
    video.codec = codec->name;
    video.container = container->iformat->name;
    video.width = stream->codecpar->width;
    video.height = stream->codecpar->height;
    video.seconds = container->duration > 0 ? container->duration / double(AV_TIME_BASE) : 0;
    // Empties the decoder after each packet: one packet may give no frame or several, and a
    // decoder left full would refuse the next. EAGAIN means that it wants more input, so it counts
    // as success like the end of the stream.
    auto take = [&]() -> bool {
        for (;;) {
            int code = avcodec_receive_frame(decoder, frame);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return false;
            int64_t pts = frame->best_effort_timestamp;
            video.lastFrameStart = pts * av_q2d(stream->time_base);
            // Numbers follow the order in which frames come out, not their timestamps, so a gap in
            // time skips no number.
            uint64_t number = video.frames++;
            if (std::find(keep.begin(), keep.end(), number) != keep.end()) {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                              static_cast<AVPixelFormat>(frame->format),
                                              frame->width, frame->height, AV_PIX_FMT_RGB24,
                                              SWS_POINT, nullptr, nullptr, nullptr);
                std::vector<uint8_t>& rgb = video.rgb[number];
                rgb.assign(static_cast<size_t>(frame->width) * frame->height * 3, 0);
                uint8_t* planes[1] = {rgb.data()};
                int pitch[1] = {frame->width * 3};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitch);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(container, packet) >= 0) {
        // Read before the unref below, which resets the packet's fields.
        bool ours = packet->stream_index == index;
        if (ours && avcodec_send_packet(decoder, packet) < 0) {
            av_packet_unref(packet);
            return finish("a packet does not decode");
        }
        av_packet_unref(packet);
        if (ours && !take()) return finish("a frame does not decode");
    }
    // A null packet tells the decoder that the input has ended, so it hands over the frames it
    // still holds back.
    avcodec_send_packet(decoder, nullptr);
    if (!take()) return finish("the last frames do not decode");
    return finish("");
}

double ScreenDistance(const std::vector<uint8_t>& rgb, int width, int height,
                      const uint8_t* indices, const uint8_t* dac, const std::vector<bool>& mask) {
    uint64_t sum = 0, pixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (!mask.empty() && !mask[y * 320 + x]) continue;
            // The centre of pixel x lies at (2x + 1) / 640 of the width. At 640 wide, x = 0 reads
            // column 1 and x = 319 column 639, so the result stays inside the frame.
            int fx = (2 * x + 1) * width / 640, fy = (2 * y + 1) * height / 400;
            const uint8_t* shown = &rgb[(static_cast<size_t>(fy) * width + fx) * 3];
            const uint8_t* entry = dac + indices[y * 320 + x] * 3;
            for (int c = 0; c < 3; ++c)
                sum += static_cast<uint64_t>(
                    std::abs(int(shown[c]) - int(platform::SixBitToEightBit[entry[c] & 0x3F])));
            ++pixels;
        }
    // A mask that selects nothing also gives 0, the same as a perfect match.
    return pixels == 0 ? 0 : double(sum) / double(pixels);
}
