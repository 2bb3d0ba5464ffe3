// The gateway's file storage for pictures the shopper posts. Both APIs need a live session
// and a call signed with its ecode (FAIL_SYS_ILLEGAL_SIGN otherwise):
// - "com.virivo.zoze.getUploadFileToken": a new access token of the shopper, good for three
//   upload tries and 30 minutes ("validTime": its end, milliseconds since 1970).
// - "com.virivo.zoze.uploadFile", a multipart POST: "accessToken" in data, the bytes as the
//   file part "file" (a plain file name of up to 64 characters, 1 byte to 4 MiB). The file
//   is kept as <data>/img/upload_<key>.<ext>, so the image road serves it at resourceUri. A
//   token that is unknown, another shopper's, used up or past its time is refused; a call
//   without a good file part is refused too and uses one of the token's tries. A token
//   serves one stored file.
#pragma once

#include <string>

namespace sandbox {

class GatewayRoad;

void installUploadApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
