// The Java command receiver: "com.quill3d.business.QuillBusiness" calls, on the host's threads,
// turned into QuillAndroidBusiness calls. Overloads are told apart by argument count.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/jni/interface_proxy.h"
#include "host/android/android_host.h"
#include "host/quill_android_business.h"

namespace quill::android {

namespace {

using engine::jni::JavaValue;
using Args = std::span<const JavaValue>;

// A Java String argument; a Java null reads as "".
std::optional<std::string> Text(const JavaValue& v) {
  // Null is accepted as empty text, while a number, boolean or list gives nullopt, which makes the
  // whole call fail.
  if (std::holds_alternative<std::monostate>(v)) return std::string();
  if (const std::string* text = std::get_if<std::string>(&v)) return *text;
  return std::nullopt;
}
// The same, keeping a Java null apart from "".
std::optional<std::optional<std::string>> OptionalText(const JavaValue& v) {
  // The outer optional says whether the argument fits and the inner one carries the null: a Java
  // null gives a set outer value holding an unset inner one.
  if (std::holds_alternative<std::monostate>(v)) return std::optional<std::string>();
  if (const std::string* text = std::get_if<std::string>(&v)) return std::optional<std::string>(*text);
  return std::nullopt;
}
// A null list becomes an empty vector; only a value of another type is refused.
std::optional<std::vector<std::string>> Texts(const JavaValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return std::vector<std::string>();
  if (const auto* texts = std::get_if<std::vector<std::string>>(&v)) return *texts;
  return std::nullopt;
}
// Java integers arrive as int64_t and must fit int: 3000000000 is above 2147483647 and gives
// nullopt instead of a wrapped number. Null is refused too, since there is no neutral number to
// stand for it.
std::optional<int> Int(const JavaValue& v) {
  const int64_t* n = std::get_if<int64_t>(&v);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*n);
}
// Null does not read as false; it is refused like a value of any other type.
std::optional<bool> Bool(const JavaValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  return std::nullopt;
}

// One QuillBusiness method: runs it and sets its answer; false when the arguments do not fit.
using Method = std::function<bool(QuillAndroidBusiness&, Args, JavaValue& answer)>;

// A void method: the answer stays null.
template <class F>
Method Void(F f) {
  // The callable is copied into the returned function, so table entries do not depend on the
  // temporary lambdas they were built from.
  return [f](QuillAndroidBusiness& b, Args a, JavaValue&) { return f(b, a); };
}

// Name and arity together form the key, because filterDevice appears twice. The name is only a
// view, so it must refer to text that outlives the table, as the string literals below do.
struct Entry {
  std::string_view name;
  size_t arity;
  Method run;
};

// Built on the first call and only read afterwards; initialization of a local static is
// thread-safe, so host threads may arrive here together. Names are compared exactly, including
// case, so SetRenderQuality and SetDeviceStatusMode keep their capital S.
const std::vector<Entry>& Methods() {
  static const std::vector<Entry> methods = {
      {"setAllDeviceList", 2, Void([](QuillAndroidBusiness& b, Args a) {
         // The pattern for the entries below: convert every argument first, call the business
         // object only if all of them fit, and return that same condition. One bad argument
         // therefore means no call at all, while ("a", null) fits and runs setAllDeviceList("a",
         // "").
         auto id = Text(a[0]), response = Text(a[1]);
         if (id && response) b.setAllDeviceList(*id, *response);
         return id && response;
       })},
      {"setRoomList", 2, Void([](QuillAndroidBusiness& b, Args a) {
         auto id = Text(a[0]), response = Text(a[1]);
         if (id && response) b.setRoomList(*id, *response);
         return id && response;
       })},
      {"setRobotMapList", 2, Void([](QuillAndroidBusiness& b, Args a) {
         auto id = Text(a[0]), response = Text(a[1]);
         if (id && response) b.setRobotMapList(*id, *response);
         return id && response;
       })},
      {"setCreateRoom", 3, Void([](QuillAndroidBusiness& b, Args a) {
         auto id = Text(a[0]), name = Text(a[1]), roomId = Text(a[2]);
         if (id && name && roomId) b.setCreateRoom(*id, *name, *roomId);
         return id && name && roomId;
       })},
      {"filterDevice", 2, Void([](QuillAndroidBusiness& b, Args a) {
         // The two arguments treat null differently: a null type refuses the call, a null location
         // becomes "".
         auto type = Int(a[0]);
         auto location = Text(a[1]);
         if (type && location) b.filterDevice(*type, *location);
         return type && location;
       })},
      {"filterDevice", 1, Void([](QuillAndroidBusiness& b, Args a) {
         // The one-argument overload takes a list of ids. A null list is passed on as an empty
         // one.
         auto ids = Texts(a[0]);
         if (ids) b.filterDevice(*ids);
         return ids.has_value();
       })},
      {"showAllDevices", 1, Void([](QuillAndroidBusiness& b, Args a) {
         auto show = Bool(a[0]);
         if (show) b.showAllDevices(*show);
         return show.has_value();
       })},
      {"updateDeviceState", 1, Void([](QuillAndroidBusiness& b, Args a) {
         auto info = Text(a[0]);
         if (info) b.updateDeviceState(*info);
         return info.has_value();
       })},
      {"updateDeviceList", 2, Void([](QuillAndroidBusiness& b, Args a) {
         auto list = Texts(a[0]);
         auto force = Bool(a[1]);
         if (!list || !force) return false;
         // A null element reads as "", which the receiver skips like a missing one.
         std::vector<std::optional<std::string>> elements(list->begin(), list->end());
         // The receiver takes optional elements, so the strings are wrapped first; each element
         // built here is set, even when its text is empty.
         b.updateDeviceList(elements, *force);
         return true;
       })},
      {"onBackPressed", 0,
       [](QuillAndroidBusiness& b, Args, JavaValue& answer) {
         // The one entry not wrapped in Void, since its result has to travel back to Java through
         // answer.
         answer = b.onBackPressed();
         return true;
       }},
      {"editHouse", 0, Void([](QuillAndroidBusiness& b, Args) {
         b.editHouse();
         return true;
       })},
      {"removeDevice", 1, Void([](QuillAndroidBusiness& b, Args a) {
         // has_value() below tests the outer optional only, so a Java null still reaches
         // removeDevice, as an unset id.
         auto id = OptionalText(a[0]);
         if (id) b.removeDevice(*id);
         return id.has_value();
       })},
      {"onFindNewDevice", 0, Void([](QuillAndroidBusiness& b, Args) {
         b.onFindNewDevice();
         return true;
       })},
      {"updateDashboardContext", 1, Void([](QuillAndroidBusiness& b, Args a) {
         auto info = Text(a[0]);
         if (info) b.updateDashboardContext(*info);
         return info.has_value();
       })},
      {"setStringLocalization", 1, Void([](QuillAndroidBusiness& b, Args a) {
         auto table = Text(a[0]);
         if (table) b.setStringLocalization(*table);
         return table.has_value();
       })},
      {"setUILuminanceMode", 1, Void([](QuillAndroidBusiness& b, Args a) {
         auto dark = Bool(a[0]);
         if (dark) b.setUILuminanceMode(*dark);
         return dark.has_value();
       })},
      {"SetRenderQuality", 1, Void([](QuillAndroidBusiness& b, Args a) {
         // Only the type and the int range are checked at this point; a level such as 99 is passed
         // on unchanged.
         auto level = Int(a[0]);
         if (level) b.SetRenderQuality(*level);
         return level.has_value();
       })},
      {"SetDeviceStatusMode", 2, Void([](QuillAndroidBusiness& b, Args a) {
         auto pad = Bool(a[0]), landscape = Bool(a[1]);
         if (pad && landscape) b.SetDeviceStatusMode(*pad, *landscape);
         return pad && landscape;
       })},
  };
  return methods;
}

// Finds the entry by name and argument count and returns its answer, or a null answer after
// logging. With one argument, filterDevice skips the first entry, whose arity is 2, and runs the
// second.
JavaValue Dispatch(QuillAndroidBusiness& business, std::string_view method, Args args) {
  for (const Entry& entry : Methods()) {
    if (entry.name != method || entry.arity != args.size()) continue;
    JavaValue answer;
    if (entry.run(business, args, answer)) return answer;
    // The search ends here instead of trying further entries, because no name and arity pair
    // occurs twice in the table.
    engine::LogError("QuillBusiness." + std::string(method) + ": arguments of unexpected types");
    return JavaValue{};
  }
  // Reached for an unknown name and also for a known one with the wrong count: editHouse with one
  // argument is logged as editHouse/1.
  engine::LogError("QuillBusiness: no method " + std::string(method) + "/" + std::to_string(args.size()));
  return JavaValue{};
}

}  // namespace

engine::jni::GlobalRef NewQuillBusinessObject() {
  // Each receiver gets its own business object. The handler captures the shared pointer by value,
  // which keeps the object alive for as long as the handler exists.
  auto business = std::make_shared<QuillAndroidBusiness>();
  return engine::jni::NewInterfaceProxy(kQuillBusinessInterface,
                                        [business](std::string_view method, Args args) {
                                          return Dispatch(*business, method, args);
                                        });
}

}  // namespace quill::android
