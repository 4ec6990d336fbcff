// A platform backend owns the services of one run.
#pragma once
#include <memory>
#include <string>

#include "platform/Services.h"

namespace lf::platform {

struct BackendOptions {
    int scale = 2;              // whole factor of the window picture
    bool fullscreen = false;
    bool hasAnswer = false;     // headless: what the open-file dialog returns
    std::string answerDialog;
    std::string programDir;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Services GetServices() = 0;
};

}  // namespace lf::platform
