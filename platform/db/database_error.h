#pragma once

#include "platform/core/errors.h"

namespace db {

// Every failure of the database engine: the message is the server's (or the engine's) own text.
class DatabaseError : public core::Error {
  public:
    using core::Error::Error;
};

}  // namespace db
