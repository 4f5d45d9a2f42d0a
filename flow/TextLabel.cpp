/*
 * Registers the label's text for access by name.
 */
#include "flow/TextLabel.h"

#include "platform/engine/Reflection.h"

namespace sh {

SH_REFLECT(TextLabel) { cls.field("text", &TextLabel::text); }

}  // namespace sh
