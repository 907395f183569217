// The stock list forms under their component names: QPB1FORM, QPB4FORM, QPB10FORM.
#pragma once

void RegisterListForms();
