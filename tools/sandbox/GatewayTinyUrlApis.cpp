#include "sandbox/GatewayTinyUrlApis.h"

#include <cstdio>
#include <string>

#include "base/Digest.h"
#include "base/JsonRead.h"
#include "net/UrlParts.h"
#include "sandbox/GatewayRoad.h"

namespace sandbox {

namespace tiny_url_apis {

constexpr char kShortHost[] = "http://t.darev.example/";
constexpr size_t kMostLength = 2048;

GatewayRoad::ApiAnswer tinyUrl(const base::Json& data) {
    GatewayRoad::ApiAnswer answer;
    const std::string url = base::jsonString(data, "turl");
    const net::UrlParts parts = net::splitUrl(url);
    if (url.size() > kMostLength || (parts.scheme != "http" && parts.scheme != "https") || parts.host.empty()) {
        answer.code = "FAIL_BIZ_PARAM_ERROR::链接不合法";
        return answer;
    }
    // The same long address always gets the same code: the first 8 hex digits of its MD5.
    answer.data = {{"qurl", kShortHost + base::md5Hex(url).substr(0, 8)}};
    return answer;
}

}  // namespace tiny_url_apis

void installTinyUrlApi(GatewayRoad& gateway) {
    gateway.handleApi("com.virivo.client.sys.getTinyUrl", GatewayRoad::ApiHandler(tiny_url_apis::tinyUrl));
}

}  // namespace sandbox
