// HTTP exchanges over WinHTTP, one request handle per exchange, with the promises of every
// HttpTransport: a deadline for the whole exchange and a cancellation that ends it at once,
// from any thread. All transports share one session, so consecutive requests to the same
// server reuse their connection.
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
