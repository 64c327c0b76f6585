// HTTP exchanges over WinHTTP, synchronous, one request handle per exchange. All transports
// share one session, so consecutive requests to the same server reuse their connection.
//
// No proxy unless the exchange names one (neither the system's nor an automatic one); TLS
// certificates are always checked; redirects are followed unless the exchange says not to.
#pragma once

#include <memory>

#include "common/http_transport.h"

namespace kestrum::win32 {

std::unique_ptr<HttpTransport> makeWinHttpTransport();

// A factory for HttpRequestObject; the backend hands it out as its httpTransports().
HttpTransportFactory winHttpTransportFactory();

}  // namespace kestrum::win32
