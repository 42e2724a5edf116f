// Dispatches the generic command envelope by command name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

class NativeInvokeQuillProxy {
 public:
  // Takes the command's value JSON; true when the command was accepted.
  using InvokeQuillMethodHandler = std::function<bool(const std::string& jsonModel)>;

  // Made once on first use, from whichever thread asks first.
  static NativeInvokeQuillProxy& Instance();

  // Runs the named handler on the calling thread. An unknown name logs "NativeInvokeQuill handle
  // is nil {0} {1}", a refused value "NativeInvokeQuill error {0} {1}"; both are dropped.
  void NativeInvokeQuill(const std::string& methodName, const std::string& jsonModel) const;

  // The command names, in registration order.
  std::vector<std::string> MethodNames() const;

 private:
  NativeInvokeQuillProxy();
  std::vector<std::pair<std::string, InvokeQuillMethodHandler>> _actionOfMethdodNameMap;
};

}  // namespace quill
