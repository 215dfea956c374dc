#pragma once

#include "template_dialog.h"

namespace tembrix {

// The About box: fixed texts, the build's version and date, and Ok (100),
// the default button. Ok and Close both end it with result 0.
class AboutDialog : public TemplateDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* owner);
};

} // namespace tembrix
