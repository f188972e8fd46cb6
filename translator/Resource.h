#pragma once

// Dialog and control ids of the translation control.

constexpr int IDD_ABOUTBOX_KSTRANSLATOR = 1;
constexpr int IDD_PROPPAGE_KSTRANSLATOR = 200;

// Controls of the property page.
constexpr int IDC_FILENAME = 201;
constexpr int IDC_BROWSE = 202;
constexpr int IDC_FILTERSYMBOL = 203;
constexpr int IDC_CASESENSITIVE = 204;
