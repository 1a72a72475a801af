#pragma once
// The UI element tree. This is the core of the UI layer: names, the tree and
// visibility; layouts, states, hit-testing and drawing build on it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace engine {

class UIElement {
 public:
  explicit UIElement(std::string name = {}) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  UIElement* Parent() const { return parent_; }
  std::vector<UIElement*> Children() const;
  UIElement* AddChild(std::unique_ptr<UIElement> child);
  UIElement* AddChild(std::string name) { return AddChild(std::make_unique<UIElement>(std::move(name))); }
  // Depth-first search of the subtree, this element included.
  UIElement* Find(std::string_view name);
  void SetVisible(bool v) { visible_ = v; }
  bool IsVisible() const { return visible_; }
  bool IsVisibleInHierarchy() const;

 private:
  std::string name_;
  UIElement* parent_ = nullptr;
  std::vector<std::unique_ptr<UIElement>> children_;
  bool visible_ = true;
};

// The UI layer tells where an element stands on the design screen (its
// centre, in design units), so scripted input can tap an element by name.
using ElementLocator = std::function<std::optional<std::pair<double, double>>(std::string_view name)>;
void SetElementLocator(ElementLocator locate);
std::optional<std::pair<double, double>> LocateElement(std::string_view name);

}  // namespace engine
