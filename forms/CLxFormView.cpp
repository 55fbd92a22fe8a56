#include "forms/CLxFormView.h"

CLxFormView::CLxFormView() = default;

CLxFormView::~CLxFormView() = default;
