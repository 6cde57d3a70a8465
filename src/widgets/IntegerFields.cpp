/*
 * Checks every field in order and stops at the first text that TextToInt rejects. Values from
 * earlier fields are thrown away then, so the caller gets all values or none.
 */
#include "widgets/IntegerFields.h"

#include "database/NumberText.h"
#include "widgets/Prompter.h"

#include <QLineEdit>

namespace widgets {

using namespace db;

std::optional<std::vector<std::uint16_t>> ReadLow16Fields(const QList<QLineEdit*>& fields, TPrompter& prompter,
                                                          QWidget* parent) {
    std::vector<std::uint16_t> values;
    for (QLineEdit* field : fields) {
        const std::string text = field->text().toStdString();
        const std::optional<std::int32_t> v = TextToInt(text);
        if (!v) {
            prompter.Error(parent, QString::fromStdString(InvalidIntegerMessage(text)));
            field->setFocus();
            return std::nullopt;
        }
        // The conversion to uint16 keeps the low 16 bits of the int32, wrapping modulo 65536.
        values.push_back(static_cast<std::uint16_t>(*v));
    }
    return values;
}

} // namespace widgets
