/* A library that carries nothing but its resources. */
int norq_bench_payload_marker;
