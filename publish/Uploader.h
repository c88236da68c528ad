#pragma once

#include <string>

#include "site/UploadItem.h"

namespace pixtora {

// Sends the files of a publish to the site's server. The publish worker connects it,
// hands it the items one by one and connects it again after a failed item.
class Uploader {
public:
    // Stores one item on the server; returns 1 when it was stored, 0 otherwise.
    virtual int PutFile(UploadItem item) = 0;
    // Connects (again, closing an earlier connection) and logs on; returns 1 on
    // success, 0 otherwise.
    virtual int Connect() = 0;
    // Why the last failed PutFile or Connect failed, in the words of the server or of
    // the network, or the uploader's own; never the password.
    virtual std::string FailureReason() const = 0;
    // True when the last failed PutFile refused its item without asking the server (its
    // local file cannot be read, or its path cannot be sent): trying again cannot help.
    virtual bool Refused() const = 0;
    // Ends the connection.
    virtual ~Uploader() = default;
};

}  // namespace pixtora
