// The plain side of the screen benchmarks: a list of transfers (URL, and a form body for a
// POST) run to their end together on one libcurl multi handle, a fetched picture decoded and
// painted with cairo, and a whole first screen drawn with cairo and pango (RawScene).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>

#include "BenchMain.h"
#include "RawPango.h"
#include "base/Utf16.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Snapshot.h"
#include "ui/TextDrawWatcher.h"
#include "ui/TextLayout.h"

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

// Decodes a picture's bytes into a surface; null when they are no picture.
inline cairo_surface_t* decodeToSurface(const std::string& body) {
    auto bitmap = ui::decodeImage(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    if (!bitmap)
        return nullptr;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height);
    cairo_surface_flush(picture);
    ui::bitmapToPremultipliedARGB32(*bitmap, cairo_image_surface_get_data(picture),
                                    cairo_image_surface_get_stride(picture));
    cairo_surface_mark_dirty(picture);
    return picture;
}

// Paints a decoded picture into the rectangle.
inline void paintSurface(cairo_t* cr, cairo_surface_t* picture, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / cairo_image_surface_get_width(picture), height / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Decodes a picture's bytes and paints it into the rectangle; false when they are no picture.
inline bool paintPicture(cairo_t* cr, const std::string& body, double x, double y, double width, double height) {
    cairo_surface_t* picture = decodeToSurface(body);
    if (!picture)
        return false;
    paintSurface(cr, picture, x, y, width, height);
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

// A screen as the libraries alone would draw it: its fills, borders and clips, every text laid
// out anew with pango at its font and width, every picture decoded from its bytes and drawn at
// its size. It is read once, before the runs, from a view tree the app has drawn, so both sides
// draw the same first screen; drawing it again costs only what the libraries do.
struct RawScene {
    struct Run {
        size_t from = 0, to = 0;  // bytes of the text
        ui::Font font;
        std::optional<ui::Color> colour;
        bool strikethrough = false;
    };
    struct Text {
        std::string text;
        std::vector<Run> runs;
        ui::Color colour;
        double width = 0, height = 0;
        int lines = 1;
        ui::LineBreakMode mode = ui::LineBreakMode::TruncateTail;
        ui::TextAlignment alignment = ui::TextAlignment::Left;
        bool centred = true;  // a label's text is centred in its height; a drawn one starts at the top
    };
    struct Picture {
        std::string bytes;  // the encoded picture; empty when it comes from a fetched body
        int fetched = -1;   // the index of the fetched body it is decoded from
        // A picture that is not fetched (an icon, a bar, a placeholder) decoded once, as the
        // app keeps its named pictures decoded.
        std::shared_ptr<cairo_surface_t> surface;
    };
    enum class Kind { Save, Restore, Clip, Fill, Stroke, Group, Ungroup, Text, Picture };
    struct Op {
        Kind kind;
        cairo_matrix_t matrix{};
        ui::Rect rect;  // a group's: the layer it fades, to which it is clipped
        double radius = 0, lineWidth = 0, alpha = 1;
        ui::Color colour;
        size_t index = 0;  // of the text or picture
    };
    std::vector<Op> ops;
    std::vector<Text> texts;
    std::vector<Picture> pictures;
    size_t unsupported = 0;  // layers with a shadow or a mask, drawn without them
};

inline void rawRoundedRect(cairo_t* cr, const ui::Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Reads the layer tree as the renderer walks it. `fetchedIndex` names the fetched body an
// image was decoded from (-1: none, its pixels are encoded as a picture of their own). With
// `drawnTexts`, the texts a layer's drawing draws are copied as texts (laid out again); else
// they stay in the drawing's picture (for a caller that copies them its own way).
class RawSceneRecorder {
public:
    RawSceneRecorder(RawScene& scene, std::function<int(const ui::Image&)> fetchedIndex, bool drawnTexts = true)
        : scene_(scene), fetchedIndex_(std::move(fetchedIndex)), drawnTexts_(drawnTexts) {
        probe_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cr_ = cairo_create(probe_);
    }
    ~RawSceneRecorder() {
        cairo_destroy(cr_);
        cairo_surface_destroy(probe_);
    }
    RawSceneRecorder(const RawSceneRecorder&) = delete;
    RawSceneRecorder& operator=(const RawSceneRecorder&) = delete;

    void record(ui::Layer& root, double scale) {
        cairo_scale(cr_, scale, scale);
        const ui::Rect b = root.bounds();
        cairo_translate(cr_, -b.x(), -b.y());
        layer(root);
    }

private:
    RawScene::Op op(RawScene::Kind kind) {
        RawScene::Op o{kind};
        cairo_get_matrix(cr_, &o.matrix);
        return o;
    }
    void push(RawScene::Op o) { scene_.ops.push_back(std::move(o)); }

    void layer(ui::Layer& l) {
        if (l.isHidden() || l.opacity() <= 0)
            return;
        if ((l.shadowOpacity() > 0 && !l.shadowColor().isClear()) || l.mask())
            ++scene_.unsupported;
        const bool fade = l.opacity() < 1;
        if (fade) {
            auto o = op(RawScene::Kind::Group);
            o.rect = l.bounds();
            push(o);
        }
        content(l);
        if (fade) {
            auto o = op(RawScene::Kind::Ungroup);
            o.alpha = l.opacity();
            push(o);
        }
    }

    void content(ui::Layer& l) {
        const ui::Rect b = l.bounds();
        const double radius = l.cornerRadius();
        if (!l.backgroundColor().isClear()) {
            auto o = op(RawScene::Kind::Fill);
            o.rect = b, o.radius = radius, o.colour = l.backgroundColor();
            push(o);
        }
        push(op(RawScene::Kind::Save));
        if (l.masksToBounds()) {
            auto o = op(RawScene::Kind::Clip);
            o.rect = b, o.radius = radius;
            push(o);
        }
        contents(l);
        drawing(l);
        auto sublayers = l.sublayers();
        std::stable_sort(sublayers.begin(), sublayers.end(),
                         [](const auto& a, const auto& c) { return a->zPosition() < c->zPosition(); });
        for (const auto& sublayer : sublayers) {
            if (!sublayer->transformToSuperlayer().isInvertible())
                continue;
            cairo_save(cr_);
            const ui::AffineTransform t = sublayer->transformToSuperlayer();
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(cr_, &m);
            layer(*sublayer);
            cairo_restore(cr_);
        }
        push(op(RawScene::Kind::Restore));
        if (l.borderWidth() > 0 && !l.borderColor().isClear()) {
            auto o = op(RawScene::Kind::Stroke);
            o.rect = b.insetBy(l.borderWidth() / 2, l.borderWidth() / 2);
            o.radius = std::max(0.0, radius - l.borderWidth() / 2);
            o.lineWidth = l.borderWidth(), o.colour = l.borderColor();
            push(o);
        }
    }

    // The layer's contents image, placed as the renderer places it.
    void contents(ui::Layer& l) {
        const auto& image = l.contents();
        if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
            return;
        const double pw = image->pixelWidth(), ph = image->pixelHeight();
        const ui::Size s{pw / l.contentsScale(), ph / l.contentsScale()};
        ui::Rect dest = l.bounds();
        const auto gravity = l.contentsGravity();
        if (gravity == ui::ContentsGravity::ResizeAspect || gravity == ui::ContentsGravity::ResizeAspectFill) {
            const double fx = dest.width() / s.width, fy = dest.height() / s.height;
            const double f = gravity == ui::ContentsGravity::ResizeAspect ? std::min(fx, fy) : std::max(fx, fy);
            dest = {dest.x() + (dest.width() - s.width * f) / 2, dest.y() + (dest.height() - s.height * f) / 2,
                    s.width * f, s.height * f};
        } else if (gravity != ui::ContentsGravity::Resize) {
            ++scene_.unsupported;  // placed by a gravity the screens here do not use
        }
        // A stretchable picture (caps kept, the middle stretched) is drawn as the stretched
        // whole.
        std::shared_ptr<ui::Image> stretched = image->isStretchable() ? image->resized(dest.size) : nullptr;
        picture(stretched ? *stretched : *image, dest);
    }

    void picture(const ui::Image& image, const ui::Rect& dest) {
        RawScene::Picture p;
        p.fetched = fetchedIndex_ ? fetchedIndex_(image) : -1;
        if (p.fetched < 0) {
            auto png = image.pngData();
            if (!png)
                return;
            p.bytes.assign(png->begin(), png->end());
        }
        auto o = op(RawScene::Kind::Picture);
        o.rect = dest;
        // A picture shown in several places (a placeholder, an icon) is decoded once a screen.
        auto same = std::find_if(scene_.pictures.begin(), scene_.pictures.end(), [&](const RawScene::Picture& q) {
            return q.fetched == p.fetched && q.bytes == p.bytes;
        });
        o.index = static_cast<size_t>(same - scene_.pictures.begin());
        if (same == scene_.pictures.end()) {
            if (p.fetched < 0)
                p.surface = std::shared_ptr<cairo_surface_t>(decodeToSurface(p.bytes), cairo_surface_destroy);
            scene_.pictures.push_back(std::move(p));
        }
        push(o);
    }
    // The layer's own drawing: a label's text, and every text the drawing draws, is laid out
    // again; the rest of a drawing is kept as a picture of its pixels, drawn under its texts.
    void drawing(ui::Layer& l) {
        auto owner = l.delegate.lock();
        auto* label = dynamic_cast<ui::Label*>(owner.get());
        if (label && label->layer().get() == &l) {
            text(*label);
            return;
        }
        if (!l.mayDraw() || l.bounds().isEmpty())
            return;
        auto context = ui::GraphicsContext::imageContext(l.bounds().size, ui::Opacity::Transparent, 2);
        if (!context)
            return;
        context->translate(-l.bounds().x(), -l.bounds().y());
        // From the drawing's space (image pixels of the context, back through its own scale)
        // to the screen's: the layer's origin, then the layer's place on the screen.
        cairo_matrix_t toLayer;
        const ui::AffineTransform base = context->baseTransform();
        cairo_matrix_init(&toLayer, base.a, base.b, base.c, base.d, base.tx, base.ty);
        cairo_matrix_invert(&toLayer);
        cairo_matrix_t shift, layerToScreen;
        cairo_matrix_init_translate(&shift, l.bounds().x(), l.bounds().y());
        cairo_matrix_multiply(&toLayer, &toLayer, &shift);
        cairo_get_matrix(cr_, &layerToScreen);
        cairo_matrix_multiply(&toLayer, &toLayer, &layerToScreen);
        std::vector<RawScene::Op> texts;
        if (drawnTexts_)
            ui::setTextDrawWatcher([&](const ui::TextLayout& layout, ui::GraphicsContext& drawn, ui::Point origin) {
                const ui::AffineTransform t = drawn.currentTransform();
                RawScene::Op o{RawScene::Kind::Text};
                cairo_matrix_init(&o.matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
                cairo_matrix_multiply(&o.matrix, &o.matrix, &toLayer);
                const ui::TextContainer& box = layout.container();
                const ui::Size used = layout.usedSize();
                o.rect = {origin.x, origin.y, box.width > 0 && std::isfinite(box.width) ? box.width : used.width,
                          box.height > 0 && std::isfinite(box.height) ? box.height : used.height};
                o.index = scene_.texts.size();
                scene_.texts.push_back(drawnText(layout, drawn.fillColor(), o.rect));
                texts.push_back(o);
                return true;
            });
        const bool drew = l.drawInContext(*context);
        ui::setTextDrawWatcher(nullptr);
        if (!drew)
            return;
        auto image = context->makeImage();
        if (image)
            picture(*image, l.bounds());
        for (auto& o : texts)
            push(o);
    }

    // A text a drawing laid out, as pango is to lay it out: its runs' fonts and colours, its
    // box, lines, truncation and alignment.
    static RawScene::Text drawnText(const ui::TextLayout& layout, const ui::Color& colour, const ui::Rect& box) {
        RawScene::Text t;
        const ui::AttributedString& attributed = layout.text();
        t.text = attributed.string();
        for (const auto& run : attributed.runs()) {
            const auto bytes = base::utf16RangeToUtf8(t.text, run.range);
            t.runs.push_back({bytes.location, bytes.location + bytes.length,
                              run.attributes.font.value_or(ui::Font::systemFont(12)), run.attributes.foregroundColor,
                              run.attributes.strikethrough.value_or(false)});
        }
        ui::LineBreakMode styleMode = ui::LineBreakMode::WordWrap;
        ui::TextAlignment alignment = ui::TextAlignment::Left;
        if (!attributed.runs().empty()) {
            if (const auto& style = attributed.runs().front().attributes.paragraphStyle) {
                styleMode = style->lineBreakMode;
                alignment = style->alignment;
            }
        }
        t.colour = colour;
        t.width = box.width(), t.height = box.height();
        t.lines = layout.container().maximumNumberOfLines;
        t.mode = layout.container().lineBreakMode.value_or(styleMode);
        t.alignment = alignment;
        t.centred = false;
        return t;
    }

    void text(ui::Label& label) {
        if (label.text().empty())
            return;
        RawScene::Text t;
        const auto& attributed = label.attributedText();
        t.text = attributed.empty() ? label.text() : attributed.string();
        // A label that shrinks its text to fit draws it at the size it found.
        const double shrink = label.effectiveFontSize() / label.font().pointSize;
        auto shrunk = [&](ui::Font font) { return font.withSize(font.pointSize * shrink); };
        if (!attributed.empty())
            for (const auto& run : attributed.runs()) {
                const auto bytes = base::utf16RangeToUtf8(t.text, run.range);
                t.runs.push_back({bytes.location, bytes.location + bytes.length,
                                  shrunk(run.attributes.font.value_or(label.font())), run.attributes.foregroundColor,
                                  run.attributes.strikethrough.value_or(false)});
            }
        else
            t.runs.push_back({0, t.text.size(), shrunk(label.font()), std::nullopt});
        t.colour = label.textColor();
        t.width = label.bounds().width(), t.height = label.bounds().height();
        t.lines = label.numberOfLines();
        t.mode = label.lineBreakMode();
        t.alignment = label.textAlignment();
        auto o = op(RawScene::Kind::Text);
        o.rect = label.bounds(), o.index = scene_.texts.size();
        scene_.texts.push_back(std::move(t));
        push(o);
    }

    RawScene& scene_;
    std::function<int(const ui::Image&)> fetchedIndex_;
    bool drawnTexts_;
    cairo_surface_t* probe_;
    cairo_t* cr_;
};

inline PangoFontDescription* rawFontDescription(const ui::Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    const bool cjk = font.family == "WenQuanYi Micro Hei";
    pango_font_description_set_family(d, cjk ? "WenQuanYi Micro Hei,DejaVu Sans" : "DejaVu Sans,WenQuanYi Micro Hei");
    auto has = [&](const char* word) {
        std::string family = font.family;
        std::transform(family.begin(), family.end(), family.begin(), [](unsigned char c) { return std::tolower(c); });
        return family.find(word) != std::string::npos;
    };
    pango_font_description_set_weight(d, font.bold || has("bold") ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.italic || has("italic") || has("oblique") ? PANGO_STYLE_ITALIC
                                                                                        : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, std::max(font.pointSize, 0.0) * PANGO_SCALE);
    return d;
}

inline guint16 rawChannel(double c) {
    return static_cast<guint16>(std::lround(std::clamp(c, 0.0, 1.0) * 65535));
}

// The text laid out with pango at its font and width, as its label lays it out (the caller
// owns the layout).
inline PangoLayout* makeRawTextLayout(const RawScene::Text& t) {
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* d = rawFontDescription(t.runs.empty() ? ui::Font::systemFont(17) : t.runs.front().font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : t.runs) {
        PangoFontDescription* rd = rawFontDescription(run.font);
        PangoAttribute* a = pango_attr_font_desc_new(rd);
        pango_font_description_free(rd);
        a->start_index = static_cast<guint>(run.from), a->end_index = static_cast<guint>(run.to);
        pango_attr_list_insert(list, a);
        if (run.colour) {
            PangoAttribute* c = pango_attr_foreground_new(rawChannel(run.colour->red), rawChannel(run.colour->green),
                                                          rawChannel(run.colour->blue));
            c->start_index = a->start_index, c->end_index = a->end_index;
            pango_attr_list_insert(list, c);
        }
        if (run.strikethrough) {
            PangoAttribute* c = pango_attr_strikethrough_new(TRUE);
            c->start_index = a->start_index, c->end_index = a->end_index;
            pango_attr_list_insert(list, c);
        }
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_width(layout, static_cast<int>(t.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, t.mode == ui::LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    const bool truncates = t.mode == ui::LineBreakMode::TruncateTail || t.mode == ui::LineBreakMode::TruncateHead ||
                           t.mode == ui::LineBreakMode::TruncateMiddle;
    if (t.lines > 0)
        pango_layout_set_height(layout, -t.lines);
    pango_layout_set_ellipsize(layout, !truncates || t.lines == 0             ? PANGO_ELLIPSIZE_NONE
                                       : t.mode == ui::LineBreakMode::TruncateHead   ? PANGO_ELLIPSIZE_START
                                       : t.mode == ui::LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                     : PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, t.alignment == ui::TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : t.alignment == ui::TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                 : PANGO_ALIGN_LEFT);
    return layout;
}

// Draws a laid-out text centred in its height as a label centres it (a text a drawing drew
// from its top, from its top).
inline void showRawTextLayout(cairo_t* cr, PangoLayout* layout, const RawScene::Text& t, const ui::Rect& box) {
    double top = box.y();
    if (t.centred) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double height = std::min(std::ceil(static_cast<double>(logical.height) / PANGO_SCALE), box.height());
        top += std::floor((box.height() - height) / 2);
    }
    cairo_set_source_rgba(cr, t.colour.red, t.colour.green, t.colour.blue, t.colour.alpha);
    cairo_move_to(cr, box.x(), top);
    pango_cairo_show_layout(cr, layout);
}

// Lays the text out and draws it.
inline void drawRawText(cairo_t* cr, const RawScene::Text& t, const ui::Rect& box) {
    PangoLayout* layout = makeRawTextLayout(t);
    showRawTextLayout(cr, layout, t, box);
    g_object_unref(layout);
}

// Draws one op of a scene under `matrix` (its own, or moved): fills, borders, clips and groups
// here, a text or a picture through `item`.
inline void drawRawOp(cairo_t* cr, const RawScene::Op& o, const cairo_matrix_t& matrix,
                      const std::function<void(const RawScene::Op&)>& item) {
    cairo_set_matrix(cr, &matrix);
    switch (o.kind) {
    case RawScene::Kind::Save: cairo_save(cr); break;
    case RawScene::Kind::Restore: cairo_restore(cr); break;
    case RawScene::Kind::Clip:
        rawRoundedRect(cr, o.rect, o.radius);
        cairo_clip(cr);
        break;
    case RawScene::Kind::Fill:
        rawRoundedRect(cr, o.rect, o.radius);
        cairo_set_source_rgba(cr, o.colour.red, o.colour.green, o.colour.blue, o.colour.alpha);
        cairo_fill(cr);
        break;
    case RawScene::Kind::Stroke:
        rawRoundedRect(cr, o.rect, o.radius);
        cairo_set_source_rgba(cr, o.colour.red, o.colour.green, o.colour.blue, o.colour.alpha);
        cairo_set_line_width(cr, o.lineWidth);
        cairo_stroke(cr);
        break;
    case RawScene::Kind::Group:
        // The group is as large as the layer it fades.
        cairo_save(cr);
        cairo_rectangle(cr, o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height());
        cairo_clip(cr);
        cairo_push_group(cr);
        break;
    case RawScene::Kind::Ungroup:
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, o.alpha);
        cairo_restore(cr);
        break;
    case RawScene::Kind::Text:
    case RawScene::Kind::Picture: item(o); break;
    }
}

// Draws the scene onto a new surface of `width` × `height` pixels: each text laid out again,
// each fetched picture decoded again from the body it names, once; the pictures that are not
// fetched were decoded when the scene was read.
inline cairo_surface_t* drawRawScene(const RawScene& scene, const std::vector<std::string>& fetched, int width,
                                     int height) {
    std::vector<cairo_surface_t*> decoded(scene.pictures.size(), nullptr);
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(screen);
    for (const auto& o : scene.ops)
        drawRawOp(cr, o, o.matrix, [&](const RawScene::Op& item) {
            if (item.kind == RawScene::Kind::Text) {
                drawRawText(cr, scene.texts[item.index], item.rect);
                return;
            }
            const auto& p = scene.pictures[item.index];
            if (p.surface) {
                paintSurface(cr, p.surface.get(), item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
                return;
            }
            const std::string& bytes = p.fetched >= 0 && size_t(p.fetched) < fetched.size() ? fetched[p.fetched] : p.bytes;
            if (!decoded[item.index])
                decoded[item.index] = decodeToSurface(bytes);
            if (decoded[item.index])
                paintSurface(cr, decoded[item.index], item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
        });
    for (cairo_surface_t* picture : decoded)
        if (picture)
            cairo_surface_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_flush(screen);
    return screen;
}

// The screen pixels the scene's texts are drawn in (their boxes, as the screen shows them).
inline std::vector<ui::Rect> rawTextRegions(const RawScene& scene) {
    std::vector<ui::Rect> regions;
    for (const auto& o : scene.ops) {
        if (o.kind != RawScene::Kind::Text)
            continue;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (auto [x, y] : {std::pair{o.rect.minX(), o.rect.minY()}, {o.rect.maxX(), o.rect.minY()},
                            {o.rect.minX(), o.rect.maxY()}, {o.rect.maxX(), o.rect.maxY()}}) {
            cairo_matrix_transform_point(&o.matrix, &x, &y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        regions.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return regions;
}

// Whether two drawings of a screen are pixel-close: at most 1% of the channels differ by more
// than 8 (text antialiasing composited apart, a picture scaled by another filter), and so do
// at most 4% of the channels in the boxes of the texts (`textRegions`, screen pixels): a plain
// side that leaves texts out or draws them elsewhere fails there, however small they are on the
// screen (measured 0 to 0.7% in the boxes of honest sides). Prints the figures;
// writes both as PNG files into DAREV_BENCH_PNG_DIR when it is set.
inline bool rawSidesAgree(const char* name, const std::shared_ptr<ui::Image>& ours,
                          const std::shared_ptr<ui::Image>& theirs, size_t unsupported,
                          const std::vector<ui::Rect>& textRegions = {}) {
    if (!ours || !theirs) {
        std::fprintf(stderr, "%s: a side drew nothing\n", name);
        return false;
    }
    if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR")) {
        ui::writePng(*ours, std::string(dir) + "/" + name + "_ui.png");
        ui::writePng(*theirs, std::string(dir) + "/" + name + "_raw.png");
    }
    const ui::Bitmap a = ours->bitmap(), b = theirs->bitmap();
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "%s: %dx%d against %dx%d px\n", name, a.width, a.height, b.width, b.height);
        return false;
    }
    const size_t channels = a.pixels.size() / std::max<size_t>(1, size_t(a.width) * a.height);
    std::vector<bool> inText(size_t(a.width) * a.height, false);
    for (const ui::Rect& r : textRegions) {
        const int x0 = std::max(0, int(std::floor(r.minX()))), x1 = std::min(a.width, int(std::ceil(r.maxX())));
        const int y0 = std::max(0, int(std::floor(r.minY()))), y1 = std::min(a.height, int(std::ceil(r.maxY())));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                inText[size_t(y) * a.width + x] = true;
    }
    int worst = 0;
    size_t differing = 0, textChannels = 0, textDiffering = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        worst = std::max(worst, d);
        differing += d > 8;
        if (inText[i / channels]) {
            ++textChannels;
            textDiffering += d > 8;
        }
    }
    std::fprintf(stderr,
                 "%s: %dx%d px; channels differing by more than 8: %zu of %zu (largest difference %d); "
                 "in the boxes of %zu texts: %zu of %zu (%.2f%%); layers drawn without their shadow or mask: %zu\n",
                 name, a.width, a.height, differing, a.pixels.size(), worst, textRegions.size(), textDiffering,
                 textChannels, textChannels ? 100.0 * textDiffering / textChannels : 0.0, unsupported);
    return differing * 100 <= a.pixels.size() && textDiffering * 100 <= textChannels * 4;
}

// Names the fetched body a shown image was decoded from, by its pixels: -1 when none of the
// bodies decodes to the same size and (within rounding) the same pixels.
inline std::function<int(const ui::Image&)> fetchedPictureFinder(const std::vector<std::string>& bodies) {
    auto decoded = std::make_shared<std::vector<std::optional<ui::Bitmap>>>();
    for (const auto& body : bodies)
        decoded->push_back(ui::decodeImage(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
    return [decoded](const ui::Image& image) {
        for (size_t at = 0; at < decoded->size(); ++at) {
            const auto& b = (*decoded)[at];
            if (!b || b->width != image.pixelWidth() || b->height != image.pixelHeight())
                continue;
            const ui::Bitmap a = image.bitmap();
            size_t off = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i)
                off += std::abs(int(a.pixels[i]) - int(b->pixels[i])) > 2;
            if (off * 100 <= a.pixels.size())
                return static_cast<int>(at);
        }
        return -1;
    };
}

// A screen benchmark's main: the two sides run only once the plain side is shown to draw the
// same screen as the app (else the program fails), and the ratio is reported against 2x.
inline int runScreenBenchmarks(int argc, char** argv, bool (*sidesAgree)(), const char* ours, const char* plain,
                               const char* label) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int result = 1;
    if (sidesAgree()) {
        bench::RatioReporter reporter(ours, plain, label, 2);
        result = bench::runBenchmarks(argc, argv, &reporter);
    } else {
        std::fprintf(stderr, "the plain side draws another screen than the app: fix the benchmark first\n");
    }
    curl_global_cleanup();
    return result;
}
