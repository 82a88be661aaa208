// ludo: placeholder until the application lands.
#include <iostream>
int main() {
  std::cerr << "ludo: not built yet\n";
  return 1;
}
