#include "engine/ui.h"

namespace engine {

std::vector<UIElement*> UIElement::Children() const {
  std::vector<UIElement*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

UIElement* UIElement::AddChild(std::unique_ptr<UIElement> child) {
  if (!child) return nullptr;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

UIElement* UIElement::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (UIElement* f = c->Find(name)) return f;
  return nullptr;
}

bool UIElement::IsVisibleInHierarchy() const {
  for (const UIElement* e = this; e; e = e->parent_)
    if (!e->visible_) return false;
  return true;
}

namespace {
ElementLocator& Locator() {
  static ElementLocator l;
  return l;
}
}  // namespace

void SetElementLocator(ElementLocator locate) { Locator() = std::move(locate); }

std::optional<std::pair<double, double>> LocateElement(std::string_view name) {
  if (!Locator()) return std::nullopt;
  return Locator()(name);
}

}  // namespace engine
