/*
 * Replaces the version and date markers in the labels that the base class has already created, and
 * makes control 100 end the dialog with result 0. Labels without a marker keep their text.
 */
#include "about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "tembrix_version.h"

namespace tembrix {

AboutDialog::AboutDialog(QWidget* owner) : TemplateDialog("ABOUT_DIALOG", owner) {
    for (QLabel* label : findChildren<QLabel*>()) {
        QString text = label->text();
        text.replace("{version}", TEMBRIX_VERSION).replace("{date}", TEMBRIX_BUILD_DATE);
        label->setText(text);
    }
    if (auto* ok = FindControlAs<QPushButton>(this, 100)) connect(ok, &QPushButton::clicked, this, [this] { done(0); });
}

} // namespace tembrix
