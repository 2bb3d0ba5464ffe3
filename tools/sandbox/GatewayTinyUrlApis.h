// The gateway's short-link service ("com.virivo.client.sys.getTinyUrl"): a long http or https
// address ("turl") becomes a short one on the marketplace's short-link host, the same short
// address for the same long one. It checks that the address is an absolute http(s) address
// of at most 2048 bytes; otherwise it answers
// "FAIL_BIZ_PARAM_ERROR::链接不合法".
#pragma once

namespace sandbox {

class GatewayRoad;

void installTinyUrlApi(GatewayRoad& gateway);

}  // namespace sandbox
