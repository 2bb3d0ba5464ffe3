#include <cstdlib>
#include <regex>
#include <string>

#include <httplib.h>

#include "base/Data.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/TextEncoding.h"
#include "sandbox/MessengerWebRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

void MessengerWebRoad::keepUpload(const httplib::Request& request, httplib::Response& response,
                                  const std::string& nick, const std::string& content, const std::string& extension,
                                  const std::string& messageId, base::Json data) {
    const std::string name = base::md5Hex(content) + "." + extension;
    const std::string folder = base::appendPath(folder_, "uploads");
    base::createDirectories(folder);
    if (!base::writeFileAtomically(base::appendPath(folder, name), base::Data(content.begin(), content.end())))
        return answerError(response, 500, "the file could not be kept");
    auto kept = stateOf("uploads", nick);
    if (!kept.is_array()) kept = base::Json::array();
    kept.push_back({{"file", name}, {"size", content.size()}, {"messageId", messageId}});
    setState("uploads", nick, kept);
    const std::string url = "http://" + request.get_header_value("Host") + "/pnweb/files/" + name;
    if (!data.is_object()) data = base::Json::object();
    data["url"] = url;
    if (data.contains("thumbnail")) data["thumbnail"] = url + "?thumbnail=1";
    response.set_content(base::Json{{"code", 200}, {"msg", ""}, {"url", url}, {"data", data}}.dump(),
                         "application/json");
}

void MessengerWebRoad::installUploads(httplib::Server& server) {
    // The account's avatar: the first image part of the form.
    server.Post("/pnweb/api/pzuser/updateAvatar.json", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const httplib::MultipartFormData* image = nullptr;
        for (const auto& [name, part] : request.files)
            if (!part.filename.empty() && part.content_type == "image/jpeg") image = &part;
        noteCall("updateAvatar", base::Json{{"userId", *nick}, {"bytes", image ? image->content.size() : 0}});
        // A JPEG starts with FF D8.
        if (!image || image->content.size() < 2 || static_cast<unsigned char>(image->content[0]) != 0xFF ||
            static_cast<unsigned char>(image->content[1]) != 0xD8)
            return answerError(response, 400, "a JPEG image part is required");
        const std::string name = base::md5Hex(*nick) + ".jpg";
        const std::string folder = base::appendPath(folder_, "avatars");
        base::createDirectories(folder);
        if (!base::writeFileAtomically(base::appendPath(folder, name),
                                       base::Data(image->content.begin(), image->content.end())))
            return answerError(response, 500, "the avatar could not be kept");
        setState("avatars", *nick, name);
        answer(response, base::Json{{"url", "http://" + request.get_header_value("Host") + "/pnweb/avatar/" + name}});
    });

    // Chat images and voice clips: the file part "file_data" of the type its fields name.
    server.Post("/pnweb/mobileimweb/fileupload/uploadPriFile/uid", [this](const httplib::Request& request,
                                                                        httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const std::string type = parameter(request, "type");
        const std::string mimetype = parameter(request, "mimetype");
        noteCall("uploadPriFile", base::Json{{"userId", *nick}, {"type", type}, {"mimetype", mimetype}});
        if (uploadsRefused_) return answerError(response, 503, "the upload service is busy");
        if (!request.has_file("file_data") || request.get_file_value("file_data").filename.empty())
            return answerError(response, 400, "file_data is required");
        const auto content = request.get_file_value("file_data").content;
        if (parameter(request, "receiver_id").empty() || parameter(request, "message_id").empty())
            return answerError(response, 400, "receiver_id and message_id are required");
        if (parameter(request, "mediaSize") != std::to_string(content.size()))
            return answerError(response, 400, "mediaSize does not match the file");
        const bool image = type == "1" && mimetype == "jpg" && content.size() > 2 &&
                           static_cast<unsigned char>(content[0]) == 0xFF &&
                           static_cast<unsigned char>(content[1]) == 0xD8;
        const bool voice = type == "2" && mimetype == "amr" && content.rfind("#!AMR\n", 0) == 0;
        if (!image && !voice) return answerError(response, 400, "the file is not of its type");
        // The reply names the message and its receiver as the upload gave them; a picture gets
        // a thumbnail address as well.
        base::Json data = {{"message_id", parameter(request, "message_id")},
                           {"receiver_id", parameter(request, "receiver_id")},
                           {"type", type}};
        if (image) data["thumbnail"] = "";
        keepUpload(request, response, *nick, content, image ? "jpg" : "amr", parameter(request, "message_id"), data);
    });

    // The group file proxy. A picture (type 1: a JPEG or PNG part with its name and size) or an
    // emoticon (type 4: its percent-encoded address and file id, no file) is kept for the group
    // message naming it; the reply names the file server that holds it ("ftsip", "ftsport"),
    // the session it is kept under ("ssession") and its length ("filesize"). Members fetch it
    // at /fetch with that session.
    auto proxyReply = [](const httplib::Request& request, httplib::Response& response, const std::string& session,
                         size_t size, base::Json extra) {
        std::string host = request.get_header_value("Host");
        int port = 80;
        if (const auto colon = host.rfind(':'); colon != std::string::npos) {
            port = static_cast<int>(sandbox::decimal(host.substr(colon + 1), 5).value_or(0));
            host = host.substr(0, colon);
        }
        base::Json reply = {{"code", 200}, {"msg", ""}, {"ftsip", host}, {"ftsport", port},
                            {"ssession", session}, {"filesize", size}};
        for (const auto& [key, value] : extra.items()) reply[key] = value;
        response.set_content(reply.dump(), "application/json");
    };
    server.Post("/pnweb/upload", [this, proxyReply](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("groupUpload", base::Json{{"userId", *nick}, {"tid", parameter(request, "tid")},
                                           {"msgid", parameter(request, "msgid")}});
        if (uploadsRefused_) return answerError(response, 503, "the upload service is busy");
        if (!request.has_file("file_data") || parameter(request, "tid").empty() || parameter(request, "type") != "1" ||
            parameter(request, "filename").empty())
            return answerError(response, 400, "tid, filename, type 1 and file_data are required");
        const auto content = request.get_file_value("file_data").content;
        const bool jpeg = content.size() > 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
                          static_cast<unsigned char>(content[1]) == 0xD8;
        const bool png = content.rfind("\x89PNG", 0) == 0;
        if ((!jpeg && !png) || parameter(request, "filesize") != std::to_string(content.size()))
            return answerError(response, 400, "the file is not the picture its fields describe");
        httplib::Response kept;
        keepUpload(request, kept, *nick, content, jpeg ? "jpg" : "png", parameter(request, "msgid"));
        const auto answered = base::Json::parse(kept.body, nullptr, false);
        if (kept.status >= 400 || answered.is_discarded() || answered.value("code", 0) != 200) {
            response.set_content(kept.body, "application/json");
            return;
        }
        const std::string url = answered.value("url", "");
        proxyReply(request, response, url.substr(url.rfind('/') + 1), content.size(), {{"url", url}});
    });

    server.Post("/pnweb/uploadDoll", [this, proxyReply](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        // The address and file id arrive percent-encoded inside the form.
        const std::string dollUrl = base::percentDecode(parameter(request, "dollUrl")).value_or("");
        const std::string fileId = base::percentDecode(parameter(request, "filename")).value_or("");
        noteCall("groupEmoticon", base::Json{{"userId", *nick}, {"tid", parameter(request, "tid")},
                                             {"msgid", parameter(request, "msgid")}, {"fileId", fileId}});
        if (uploadsRefused_) return answerError(response, 503, "the upload service is busy");
        if (parameter(request, "tid").empty() || parameter(request, "type") != "4" || dollUrl.empty())
            return answerError(response, 400, "tid, type 4 and dollUrl are required");
        // The proxy keeps the emoticon by its address: its session is the address's digest.
        proxyReply(request, response, base::md5Hex(dollUrl), dollUrl.size(), {{"url", dollUrl}, {"fileId", fileId}});
    });

    // A group picture by the session its upload answered.
    server.Get("/pnweb/fetch", [this](const httplib::Request& request, httplib::Response& response) {
        static const std::regex kept("[0-9a-f]{32}\\.(jpg|png)");
        const std::string session = request.get_param_value("ssession");
        if (!std::regex_match(session, kept)) return answerError(response, 404, "no such file");
        const auto bytes = base::readFile(base::appendPath(base::appendPath(folder_, "uploads"), session));
        if (!bytes) return answerError(response, 404, "no such file");
        response.set_content(std::string(bytes->begin(), bytes->end()),
                             session.ends_with(".jpg") ? "image/jpeg" : "image/png");
    });

    server.Get(R"(/pnweb/files/([0-9a-f]{32}\.(jpg|amr|png)))", [this](const httplib::Request& request,
                                                                       httplib::Response& response) {
        const auto bytes = base::readFile(base::appendPath(base::appendPath(folder_, "uploads"), request.matches[1]));
        if (!bytes) return answerError(response, 404, "no such file");
        const std::string extension = request.matches[2];
        response.set_content(std::string(bytes->begin(), bytes->end()),
                             extension == "jpg" ? "image/jpeg" : extension == "png" ? "image/png" : "audio/amr");
    });

    server.Get(R"(/pnweb/avatar/([0-9a-f]{32}\.jpg))", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        const auto bytes = base::readFile(base::appendPath(base::appendPath(folder_, "avatars"), request.matches[1]));
        if (!bytes) return answerError(response, 404, "no such avatar");
        response.set_content(std::string(bytes->begin(), bytes->end()), "image/jpeg");
    });
}

}  // namespace sandbox
