/*
 * Limits a name box to kMaxNameChars characters from space to tilde; the box owns its validator,
 * which is deleted with it.
 */
#include "config/wnd/kw/KwNameEdit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "config/core/kw/KwProfileHelpers.h"

namespace kw {

void LimitNameEdit(plat::CFormView& view, UINT id) {
  if (auto* e = view.Item<QLineEdit>(id)) {
    e->setMaxLength(kMaxNameChars);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7E]*"), e));
  }
}

}  // namespace kw
