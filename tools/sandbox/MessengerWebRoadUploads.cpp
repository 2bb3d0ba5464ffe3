#include <regex>
#include <string>

#include <httplib.h>

#include "base/Data.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/MessengerWebRoad.h"

namespace sandbox {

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

    server.Get(R"(/pnweb/avatar/([0-9a-f]{32}\.jpg))", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        const auto bytes = base::readFile(base::appendPath(base::appendPath(folder_, "avatars"), request.matches[1]));
        if (!bytes) return answerError(response, 404, "no such avatar");
        response.set_content(std::string(bytes->begin(), bytes->end()), "image/jpeg");
    });
}

}  // namespace sandbox
