// Exchanges side by side on transports that run one exchange at a time: each exchange runs on
// a thread of the group's with a transport of that thread's own. The threads and their
// transports are kept for the group's life and each takes the next exchange when its own has
// ended, so a group has no more of them than exchanges ever ran at once, and their
// connections are kept alive from one exchange to the next.
#pragma once

#include <memory>

#include "common/http_transport.h"

namespace kestrum {

// A transport that cannot be made gives its exchanges the outcome NoConnection.
std::unique_ptr<HttpExchangeGroup> threadedExchangeGroup(HttpTransportFactory newTransport);

}  // namespace kestrum
