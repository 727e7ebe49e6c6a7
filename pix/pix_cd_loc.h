#pragma once

#include "platform/pix/pix_client.h"

// The location client: the PIX component whose PSP also serves payload locations ("/loc").
class TPixCDLoc : public pix::PixClient {
  public:
    explicit TPixCDLoc(std::string name = "PixCDLoc") : pix::PixClient(std::move(name)) {}
    const char* className() const override { return "TPixCDLoc"; }
};
