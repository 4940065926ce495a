// Benchmarks live one subsystem a file in this folder; benchmark_main supplies main().
