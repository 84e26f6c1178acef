/*
 * Serves the module's strings by id from an array built out of resources/strings.inc through the
 * QUILTORA_STRING macro. LoadModuleString asks the platform's resources first and falls back to a
 * linear search of that array, while ModuleStrings hands the whole array to ForEachModuleString.
 */
#include "common/messages.h"

#include "common/strings.h"
#include "resources/resource_ids.h"

namespace quiltora {
namespace {

struct FormInfo {
  int captionId;
  bool beep;
  platform::MessageStyle style;
};

// Any form the first two cases do not match falls through to the error caption and style, which
// are the only ones that beep.
FormInfo InfoOf(MessageForm form) {
  switch (form) {
    case MessageForm::Question: return {IDS_CAPTION_QUESTION, false, platform::MessageStyle::Question};
    case MessageForm::Warning: return {IDS_CAPTION_WARNING, false, platform::MessageStyle::Warning};
    case MessageForm::Error: break;
  }
  return {IDS_CAPTION_ERROR, true, platform::MessageStyle::Error};
}

}  // namespace

// Shows a message box for a string-table text in one of three forms, each form carrying its
// caption string, platform style and beep flag. ShowModuleMessage loads its text into a 256-byte
// buffer and passes it on to ShowModuleMessageText. ShowModuleMessageText loads the caption of the
// form into an 80-byte buffer, shows the box and returns the platform's answer.
platform::MessageAnswer ShowModuleMessageText(const char* text, MessageForm form) {
  const FormInfo info = InfoOf(form);
  char caption[80];
  LoadModuleString(info.captionId, caption, sizeof caption);
  return platform::ShowMessage(text, caption, info.style, info.beep);
}

platform::MessageAnswer ShowModuleMessage(int textId, MessageForm form) {
  char text[256];
  LoadModuleString(textId, text, sizeof text);
  return ShowModuleMessageText(text, form);
}

}  // namespace quiltora
