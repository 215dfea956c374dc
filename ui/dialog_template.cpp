/*
 * Reads a JSON template from the compiled-in resources into a DialogTemplate, using the same
 * helpers for the dialog's own box and style as for its controls'. A file that does not open or is
 * no JSON object gives nothing; absent or mistyped fields quietly become 0, empty or a stated
 * default.
 */
#include "dialog_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "resources_init.h"

namespace tembrix {
namespace {

QStringList ReadStyle(const QJsonValue& value) {
    QStringList notes;
    for (const QJsonValue& note : value.toArray()) notes << note.toString();
    return notes;
}

// Position and size, in dialog units.
template <typename Item>
void ReadBox(const QJsonObject& json, Item& item) {
    item.x = json.value("x").toInt();
    item.y = json.value("y").toInt();
    item.cx = json.value("cx").toInt();
    item.cy = json.value("cy").toInt();
}

ControlTemplate ReadControl(const QJsonObject& json) {
    ControlTemplate control;
    // A missing, null or non-integer id ends as -1. A plain toInt() would give 0, which reads as a
    // real control number.
    control.id = json.value("id").isNull() ? -1 : json.value("id").toInt(-1);
    control.kind = json.value("kind").toString();
    control.text = json.value("text").toString();
    ReadBox(json, control);
    control.style = ReadStyle(json.value("style"));
    return control;
}

} // namespace

std::optional<DialogTemplate> LoadDialogTemplate(const QString& name) {
    EnsureResources();
    // ABOUT_DIALOG opens :/templates/about_dialog.json.
    QFile file(":/templates/" + name.toLower() + ".json");
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse yields a null document, so this test catches broken JSON as well as
    // a top-level array.
    if (!document.isObject()) return std::nullopt;

    const QJsonObject json = document.object();
    DialogTemplate dialog;
    dialog.name = json.value("name").toString();
    dialog.caption = json.value("caption").toString();
    ReadBox(json, dialog);
    const QJsonObject font = json.value("font").toObject();
    dialog.fontFace = font.value("face").toString();
    dialog.fontPoints = font.value("points").toInt(8);
    dialog.style = ReadStyle(json.value("style"));
    // Controls keep the order of the array. An entry that is no object still adds a control, with
    // id -1 and the rest empty.
    for (const QJsonValue& control : json.value("controls").toArray())
        dialog.controls.push_back(ReadControl(control.toObject()));
    return dialog;
}

} // namespace tembrix
