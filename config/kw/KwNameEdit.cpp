/*
 * Restricts a name box to characters from space to tilde; the pattern sets no length, so the
 * maximum is set separately.
 */
#include "config/kw/KwNameEdit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "config/kw/KwProfileHelpers.h"

namespace kw {

void LimitNameEdit(plat::CFormView& view, UINT id) {
  if (auto* e = view.Item<QLineEdit>(id)) {
    e->setMaxLength(kMaxNameChars);
    // The line edit is the validator's parent and deletes it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7E]*"), e));
  }
}

}  // namespace kw
