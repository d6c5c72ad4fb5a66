#pragma once
// The signed web API: one entry for the lobby's JSON commands, addressed as {com}/{task} under the
// API base address. The client's identity (uid, gid, pid, ver, mach, tnow) and the check value chk
// (the salted hash of com, task, mach, gid, pid and tnow) follow the caller's fields. The callback
// gets the reply's status and msg, the caller's argument and the raw reply text, which callers
// read for their payload. A failed transfer, an empty reply or one that is not the envelope's JSON
// gives status 1 and "未知错误". No time limit: a request that never ends never calls back.

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "engine/io/http.h"

namespace mj::web {

using ApiWWWCallback = std::function<void(int status, const std::optional<std::string>& msg,
                                          const std::any& arg, const std::string& data)>;

class ApiWWW {
  public:
    static constexpr const char* kUnknownError = "未知错误";
    // Fields the request adds itself; a caller field of one of these names sends nothing.
    static constexpr const char* kOwnFields[] = {"uid", "gid", "pid", "ver", "mach", "tnow", "chk"};

    // Starts the request; false (nothing sent, no callback) when a caller field uses a name the
    // request adds itself.
    static bool request(const std::string& com, const std::string& task, eng::HttpFields dict, std::any arg,
                        ApiWWWCallback callback);

    // The form that request sends, in order; none for a clashing field name.
    [[nodiscard]] static std::optional<eng::HttpFields> Form(const std::string& com, const std::string& task,
                                                             eng::HttpFields dict);
};

}  // namespace mj::web
