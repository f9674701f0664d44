// Ids of the dialog templates that the Win32 tests build their dialogs from.
#pragma once

#define IDD_EXCHANGE_TEST 500
#define IDC_TEST_SIGNED_A 501
#define IDC_TEST_SIGNED_B 502
#define IDC_TEST_UNSIGNED 503
#define IDC_TEST_CHECK 504
#define IDC_TEST_SLIDER 505
