// HTTP exchanges over libcurl, one easy handle per transport. All transports share one
// connection cache, so consecutive requests to the same server reuse their connection.
//
// TLS certificates are always verified. Only http and https are followed, also on redirects.
// Without a proxy of the exchange's own, http_proxy, https_proxy, all_proxy and no_proxy of
// the environment apply as libcurl reads them, except that loopback addresses are always
// reached directly.
#pragma once

#include <memory>

#include "common/http_transport.h"

namespace kestrum {

std::unique_ptr<HttpTransport> makeCurlTransport();

// A factory for HttpRequestObject.
HttpTransportFactory curlTransportFactory();

}  // namespace kestrum
