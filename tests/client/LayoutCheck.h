// Whether one window of the main window covers another's controls, from the
// widgets' geometries: among the visible children of every visible window,
// no later (upper) sibling may overlap a control of an earlier (lower) one,
// and no control may reach outside a window that holds it. A control is a
// visible widget without visible children (buttons, labels, lists, sliders,
// the panes), or a part a window paints itself that the caller names;
// animations and pictures are decoration; a window the caller names whole
// (a form with its own template) counts as one control. Header-only.
#pragma once
#include <cxxabi.h>

#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

namespace layoutcheck {

struct Rules {
  // Rectangles a window paints as controls, in its own coordinates.
  std::function<std::vector<QRect>(const QWidget&)> painted;
  // Windows taken as one control, without looking inside.
  std::function<bool(const QWidget&)> whole;
};

inline std::string ClassOf(const QWidget& w) {
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
  std::string n = status == 0 && d ? d : typeid(w).name();
  std::free(d);
  return n;
}

inline std::string Name(const QWidget& w) {
  std::string n = ClassOf(w);
  if (!w.objectName().isEmpty()) n += " '" + w.objectName().toStdString() + "'";
  const QRect g = w.geometry();
  return n + " (" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
         std::to_string(g.height()) + ")";
}

inline bool IsDecoration(const QWidget& w) {
  const std::string c = ClassOf(w);
  return c == "CAnimWnd" || c == "CPictureWnd";
}

inline std::vector<QWidget*> VisibleChildren(const QWidget& w) {
  std::vector<QWidget*> out;
  for (QObject* o : w.children()) {  // in stacking order, the lowest first
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow() && c->isVisible() && !c->geometry().isEmpty()) out.push_back(c);
  }
  return out;
}

struct Control {
  QRect rect;  // in the coordinates of the window asked
  std::string name;
};

inline bool Whole(const QWidget& w, const Rules& rules) { return rules.whole && rules.whole(w); }

// The controls of w in w's parent's coordinates.
inline std::vector<Control> ControlsOf(const QWidget& w, const Rules& rules) {
  std::vector<Control> out;
  const std::vector<QWidget*> kids = Whole(w, rules) ? std::vector<QWidget*>() : VisibleChildren(w);
  if (kids.empty() && !IsDecoration(w)) out.push_back({w.geometry(), Name(w)});
  for (QWidget* k : kids)
    for (Control c : ControlsOf(*k, rules)) {
      c.rect.translate(w.pos());
      out.push_back(c);
    }
  if (rules.painted)
    for (const QRect& r : rules.painted(w)) out.push_back({r.translated(w.pos()), Name(w) + " painted"});
  return out;
}

inline std::string Text(const QRect& r) {
  return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height()) + ")";
}

// Every covered or cut control under root, one line each; empty when none.
inline std::vector<std::string> Problems(const QWidget& root, const Rules& rules = Rules()) {
  std::vector<std::string> out;
  const std::vector<QWidget*> kids = VisibleChildren(root);
  const QRect inside(QPoint(0, 0), root.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    for (const Control& c : ControlsOf(*kids[i], rules)) {
      if (!inside.contains(c.rect)) out.push_back(c.name + " " + Text(c.rect) + " is cut by the edge of " + Name(root));
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (kids[j]->geometry().intersects(c.rect) && !IsDecoration(*kids[j]))
          out.push_back(Name(*kids[j]) + " covers " + c.name + " " + Text(c.rect) + " of " + Name(*kids[i]));
    }
    if (!Whole(*kids[i], rules))
      for (const std::string& p : Problems(*kids[i], rules)) out.push_back(p);
  }
  return out;
}

}  // namespace layoutcheck
