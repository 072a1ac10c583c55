// Modal windows of the shared services, and the program's picture that the welcome and
// about windows show.
//
// ShowModal shows a loaded (or not yet loaded) form modally and returns when it has closed.
// A test installs its own shower: it then sees the form loaded, can work its controls and
// must unload it itself, without a modal loop that nobody would end.
#pragma once

#include <QPixmap>
#include <functional>

namespace dv {

class Form;

void ShowModal(Form& form);
// ShowModal, then unloads a form its shower left loaded, for a window that lives only as long
// as the call that shows it.
void ShowModalOnce(Form& form);
// Installs a shower (null: the default, Form::Show(true)); returns the previous one.
std::function<void(Form&)> SetModalShower(std::function<void(Form&)> shower);

// The program's picture: snow-capped mountains above a river, drawn at the size asked.
QPixmap ProgramPicture(int width, int height);

}  // namespace dv
