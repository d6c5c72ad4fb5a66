#pragma once
// The hall's forms register their template types from static objects in their own files. The
// screens are a static library, which leaves out a file that nothing refers to, and its form with
// it: this names one class of each such file so that all of them are in the program.

void KeepHallForms();
