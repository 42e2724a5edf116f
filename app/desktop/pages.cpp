/*
 * Keeps the table of pages by name. Registrars fill it during static initialisation, and FindPage
 * and PageHelp read it through the same accessor. SplitPageSpec cuts a page option into the name
 * to look up and the words for the factory.
 */
#include "desktop/pages.h"

#include <map>
#include <utility>

namespace quill::desktop {
namespace {

struct Entry {
  std::string help;
  PageFactory factory;
};

// Function-local so registrars in other files may run first.
std::map<std::string, Entry>& Pages() {
  static std::map<std::string, Entry> pages;
  return pages;
}

}  // namespace

// A second registration under the same name replaces the first.
PageRegistrar::PageRegistrar(std::string name, std::string help, PageFactory factory) {
  Pages()[std::move(name)] = Entry{std::move(help), std::move(factory)};
}

// The pointer leads into the map and stays valid when other pages are added, since map nodes do
// not move.
const PageFactory* FindPage(const std::string& name) {
  const auto it = Pages().find(name);
  return it == Pages().end() ? nullptr : &it->second.factory;
}

// Which pages start the module's own scene (every product flow), and which show one component
// alone for developers.
namespace {

enum class PageKind { ModuleScene, Component };

// A name not listed here counts as a component, so a new page on the module's scene must be added.
PageKind KindOf(const std::string& name) {
  if (name == "dashboard" || name == "floors" || name == "robot-import") return PageKind::ModuleScene;
  return PageKind::Component;
}

}  // namespace

std::string PageHelp() {
  std::string text;
  const std::pair<PageKind, const char*> groups[] = {
      {PageKind::ModuleScene, "on the module's scene (the product as a user meets it):"},
      {PageKind::Component, "one component alone, for developers:"},
  };
  for (const auto& [kind, title] : groups) {
    text += std::string(" ") + title + "\n";
    for (const auto& [name, entry] : Pages())
      if (KindOf(name) == kind) text += "  " + name + "  " + entry.help + "\n";
  }
  return text;
}

// "gallery" gives no arguments, and "a::b" gives an empty one before "b". There is always at least
// one part, so front() is valid.
std::pair<std::string, std::vector<std::string>> SplitPageSpec(const std::string& spec) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = spec.find(':', start);
    parts.push_back(spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  std::string name = parts.front();
  parts.erase(parts.begin());
  return {name, parts};
}

}  // namespace quill::desktop
