#pragma once

// Reads PID and SID text fields with the text-to-integer rule, all of them before anything is stored: the
// first field that fails is reported ("'abc' is not a valid integer value."), gets the focus, and nothing
// is returned.

#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace widgets {

class TPrompter;

// The low 16 bits of each field's value (-1 gives 65535, 70000 gives 4464), or nullopt after a message.
std::optional<std::vector<std::uint16_t>> ReadLow16Fields(const QList<QLineEdit*>& fields, TPrompter& prompter,
                                                          QWidget* parent);

} // namespace widgets
