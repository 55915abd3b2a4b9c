#pragma once

#include <QString>

namespace kovra::db {

struct ServerAddress;

namespace server_reach {

// Whether something listens where the address points: the socket file in a socket folder, or a TCP
// port that accepts a connection within a few seconds.
bool isListening(const ServerAddress& server);

// The message for a server connection that failed to open: either nothing answers there (not
// started, wrong name or port) or the server refused this workstation (user, password, database or
// its pg_hba.conf). Found by looking, not by reading the driver's text, which comes in the language
// and words of the client library.
QString refusal(const ServerAddress& server);

} // namespace server_reach
} // namespace kovra::db
