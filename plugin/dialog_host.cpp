/*
 * Runs a form modally through a host, with the default cursor meanwhile, and shows warning boxes.
 */
#include "plugin/dialog_host.h"

#include "plugin/hour_glass_cursor.h"

namespace rux {
namespace {

class TCursorDuringModal {
public:
    TCursorDuringModal() : FCursor(ScreenCursor()) { SetScreenCursor(TCursor::crDefault); }
    // Runs also when OnShow or the host throws, so the earlier cursor comes back.
    ~TCursorDuringModal() { SetScreenCursor(FCursor); }
    TCursorDuringModal(const TCursorDuringModal&) = delete;
    TCursorDuringModal& operator=(const TCursorDuringModal&) = delete;

private:
    TCursor FCursor;
};

} // namespace

TModalResult RunModal(TDialogHost& Host, TForm& Form) {
    // A result left from an earlier run would otherwise pass for this run's answer.
    Form.ModalResult = TModalResult::mrNone;
    const TCursorDuringModal cursor;
    if (Form.OnShow) Form.OnShow();
    Host.ShowModal(Form);
    // A host that returns without a result counts as cancelled, so callers never get mrNone.
    if (Form.ModalResult == TModalResult::mrNone) Form.ModalResult = TModalResult::mrCancel;
    return Form.ModalResult;
}

void ShowWarningBox(TDialogHost& Host, std::string_view Text) {
    Host.MessageBox(Text, "Message");
}

} // namespace rux
