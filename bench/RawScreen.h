// The plain side of the screen benchmarks: a list of transfers (URL, and a form body for a
// POST) run to their end together on one libcurl multi handle, and a fetched picture decoded
// and painted with cairo.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>

#include "ui/ImageCodec.h"

inline size_t rawCurlCollect(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

// Runs the transfers to their end on one multi handle; the bodies in order.
inline std::vector<std::string> fetchAll(CURLM* multi, const std::vector<std::pair<std::string, std::string>>& requests) {
    std::vector<std::string> bodies(requests.size());
    std::vector<CURL*> handles;
    for (size_t at = 0; at < requests.size(); ++at) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, requests[at].first.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, rawCurlCollect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[at]);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        if (!requests[at].second.empty())
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, requests[at].second.c_str());
        curl_multi_add_handle(multi, easy);
        handles.push_back(easy);
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (running);
    for (CURL* easy : handles) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    return bodies;
}

// Decodes a picture's bytes and paints it into the rectangle; false when they are no picture.
inline bool paintPicture(cairo_t* cr, const std::string& body, double x, double y, double width, double height) {
    auto bitmap = ui::decodeImage(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    if (!bitmap)
        return false;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height);
    cairo_surface_flush(picture);
    ui::bitmapToPremultipliedARGB32(*bitmap, cairo_image_surface_get_data(picture),
                                    cairo_image_surface_get_stride(picture));
    cairo_surface_mark_dirty(picture);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / bitmap->width, height / bitmap->height);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    return true;
}

// The plain side's frame: a white 640 x 1136 screen on which `paintEach` paints each fetched
// body in turn, drawn to its end and thrown away.
inline void paintScreen(const std::vector<std::string>& bodies,
                        const std::function<void(cairo_t*, const std::string&)>& paintEach) {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(screen);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& body : bodies)
        paintEach(cr, body);
    cairo_surface_flush(screen);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
    cairo_destroy(cr);
    cairo_surface_destroy(screen);
}
