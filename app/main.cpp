#include <cstdio>
int main() { std::puts("Savanna Hunt"); return 0; }
