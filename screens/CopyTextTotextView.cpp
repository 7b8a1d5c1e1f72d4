/*
 * On each activation this copies the text of the referenced label into the label on its own
 * object, once, and does nothing when either label is absent.
 */
#include "screens/CopyTextTotextView.h"

void CopyTextTotextView::OnActivated() {
    auto* own = Object().GetComponent<ah::Text>();
    if (own && Text) own->SetText(Text->GetText());
}
