#include <regex>
#include <string>

#include <httplib.h>

#include "base/Data.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/MessengerWebRoad.h"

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

    // Group pictures: a PNG part with its name and size.
    server.Post("/pnweb/upload", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        noteCall("groupUpload", base::Json{{"userId", *nick}, {"tid", parameter(request, "tid")}});
        if (!request.has_file("file_data") || parameter(request, "tid").empty() || parameter(request, "type") != "1")
            return answerError(response, 400, "tid, type 1 and file_data are required");
        const auto content = request.get_file_value("file_data").content;
        if (content.rfind("\x89PNG", 0) != 0 || parameter(request, "filesize") != std::to_string(content.size()))
            return answerError(response, 400, "the file is not the PNG its fields describe");
        keepUpload(request, response, *nick, content, "png", parameter(request, "msgid"));
    });

    // Group emoticons: no file, the emoticon's address.
    server.Post("/pnweb/uploadDoll", [this](const httplib::Request& request, httplib::Response& response) {
        const auto nick = caller(request, response, true);
        if (!nick) return;
        const std::string dollUrl = parameter(request, "dollUrl");
        noteCall("groupEmoticon", base::Json{{"userId", *nick}, {"tid", parameter(request, "tid")}});
        if (parameter(request, "tid").empty() || parameter(request, "type") != "4" || dollUrl.empty() ||
            parameter(request, "filename").empty())
            return answerError(response, 400, "tid, type 4, dollUrl and filename are required");
        answer(response, base::Json{{"url", dollUrl}, {"fileId", parameter(request, "filename")}});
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
