// ludo-server: placeholder until the hub server lands.
#include <iostream>
int main() {
  std::cerr << "ludo-server: not built yet\n";
  return 1;
}
